#pragma once

namespace MAINCONTROLLER {
// Registers the mode managers, the dogfight set-up components and the
// scripted missions.
void register_mode_types();
}  // namespace MAINCONTROLLER
