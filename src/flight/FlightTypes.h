#pragma once

namespace runtime {
class Registry;
}

namespace Stratoform {
// Registers the flight types with `r`: the player's jet and its controls,
// the flight model and computer pilots, cameras, radar markers and spawners.
void register_flight_types(runtime::Registry& r);
}  // namespace Stratoform
