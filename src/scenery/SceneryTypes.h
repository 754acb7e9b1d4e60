#pragma once

namespace MAINCONTROLLER {

// Registers the scenery components (terrain tile settings).
void register_scenery_types();

}  // namespace MAINCONTROLLER
