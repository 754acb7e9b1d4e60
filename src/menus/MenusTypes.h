#pragma once

namespace runtime {
class Registry;
}

namespace MAINCONTROLLER {
// Registers the menu components with `r`.
void register_menus_types(runtime::Registry& r);
}  // namespace MAINCONTROLLER
