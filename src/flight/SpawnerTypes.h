#pragma once

namespace Stratoform {
// Registers the spawner types.
void register_spawner_types();
}  // namespace Stratoform
