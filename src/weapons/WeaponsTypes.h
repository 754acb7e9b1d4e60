#pragma once

namespace Armament {
// Registers the weapon, projectile, pool and damage types.
void register_weapons_types();
}  // namespace Armament
