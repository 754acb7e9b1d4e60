#pragma once

namespace Stratoform {
// Registers the ground and naval targets and their movers and decorations.
void register_target_types();
}  // namespace Stratoform
