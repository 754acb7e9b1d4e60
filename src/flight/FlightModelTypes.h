#pragma once

namespace Stratoform {
// Registers the flight model and the computer pilots' types.
void register_flight_model_types();
}  // namespace Stratoform
