/*
 * Registers the marker kind as a value type and the service as a component.
 */
#include "runtime/services/ServicesTypes.h"

#include "runtime/Registry.h"
#include "runtime/services/MarkerService.h"

namespace runtime {

void register_services_types(Registry& r) {
    r.add_value<MarkerKind>();
    r.add<MarkerService>();
}

}  // namespace runtime
