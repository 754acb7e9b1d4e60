#pragma once

namespace runtime {
class Registry;
}

namespace MAINCONTROLLER {
// Registers the mode managers (wave survival, the dogfights) with `r`.
void register_modes_types(runtime::Registry& r);
}  // namespace MAINCONTROLLER
