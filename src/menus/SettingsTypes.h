#pragma once

namespace MAINCONTROLLER {
// Registers the language and sound components of the menus' settings.
void register_settings_types();
}  // namespace MAINCONTROLLER
