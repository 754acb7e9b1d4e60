#pragma once

namespace runtime {

// Registers the interface component types ("UI::Button", "UI::Image", ...)
// with the global registry. Safe to call again.
void register_ui_types();

}  // namespace runtime
