#pragma once

namespace Stratoform {

// How a computer pilot's target moves: standing, moving on the ground or climbing/diving.
enum class TargetBehavior { Static = 0, Moving = 1, Flying = 2 };

}  // namespace Stratoform
