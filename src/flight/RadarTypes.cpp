#include "flight/RadarTypes.h"

#include "runtime/Registry.h"

namespace Stratoform {

void register_radar_types() {
    [[maybe_unused]] auto& r = runtime::Registry::global();
}

}  // namespace Stratoform
