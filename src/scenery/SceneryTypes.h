#pragma once

namespace runtime {
class Registry;
}

namespace MAINCONTROLLER {
// Registers the scenery components (terrain tile settings) with `r`.
void register_scenery_types(runtime::Registry& r);
}  // namespace MAINCONTROLLER
