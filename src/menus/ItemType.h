#pragma once

namespace MAINCONTROLLER {

// The equipment kinds of the hangar's shop; `Ring` is not sold.
enum class ItemType { Ring = 0, Agm = 1, Missile = 2, Canon = 3, Armor = 4, Wing = 5, Reactor = 6 };

}  // namespace MAINCONTROLLER
