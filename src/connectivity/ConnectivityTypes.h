#pragma once

namespace runtime {
class Registry;
}

namespace MAINCONTROLLER {

// Registers the connectivity watchers and the diagnostic components.
void register_connectivity_types(runtime::Registry& r);

}  // namespace MAINCONTROLLER
