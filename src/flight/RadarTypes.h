#pragma once

namespace Stratoform {
// Registers the radar-marker types.
void register_radar_types();
}  // namespace Stratoform
