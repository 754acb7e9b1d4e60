#pragma once

namespace MAINCONTROLLER {

// Registers the connectivity watchers and the diagnostic components.
void register_connectivity_types();

}  // namespace MAINCONTROLLER
