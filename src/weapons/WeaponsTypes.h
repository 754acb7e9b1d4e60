#pragma once

namespace runtime {
class Registry;
}

namespace Armament {
// Registers the weapon, projectile, pool and damage types with `r`.
void register_weapons_types(runtime::Registry& r);
}  // namespace Armament
