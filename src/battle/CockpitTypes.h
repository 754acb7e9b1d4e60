#pragma once

namespace MAINCONTROLLER {
// Registers the cockpit components.
void register_cockpit_types();
}  // namespace MAINCONTROLLER
