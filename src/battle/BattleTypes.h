#pragma once

namespace runtime {
class Registry;
}

namespace MAINCONTROLLER {
// Registers the battle manager, its interface state record and the cockpit
// components with `r`.
void register_battle_types(runtime::Registry& r);
}  // namespace MAINCONTROLLER
