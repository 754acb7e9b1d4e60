#pragma once

namespace runtime {

class Registry;

// Registers the interface component types ("UI::Button", "UI::Image", ...)
// with `r`.
void register_ui_types(Registry& r);

}  // namespace runtime
