#include "flight/FlightModelTypes.h"

#include "runtime/Registry.h"

namespace Stratoform {

void register_flight_model_types() {
    [[maybe_unused]] auto& r = runtime::Registry::global();
}

}  // namespace Stratoform
