#pragma once

namespace Stratoform {

// What a computer pilot is doing.
enum class AIState { Idle = 0, Patrol = 1, Attacking = 2, TurnPosition = 3 };

}  // namespace Stratoform
