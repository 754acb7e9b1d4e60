#pragma once

namespace runtime {

class Registry;

// Registers the marker service ("Services::MarkerService") and its marker
// kinds with `r`.
void register_services_types(Registry& r);

}  // namespace runtime
