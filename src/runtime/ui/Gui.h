#pragma once

#include <string_view>

#include "runtime/Resources.h"
#include "runtime/math/Color.h"
#include "runtime/math/Rect.h"
#include "runtime/ui/GuiSkin.h"
#include "runtime/ui/Texture.h"

namespace runtime {

// Immediate-mode GUI calls for onGUI hooks of the running engine, in pixels
// from the screen's top-left corner:
//   if (Gui::button({20, 150, 200, 40}, "Change View")) view->SwitchCameras();
class Gui {
  public:
    static bool button(const Rect& rect, std::string_view label);
    static void label(const Rect& rect, std::string_view text);
    static void box(const Rect& rect, std::string_view text = {});
    static void draw_texture(const Rect& rect, const Resource<Texture>& texture);
    // The skin of the rest of this pass (none: the default look).
    static void set_skin(const Resource<GuiSkin>& skin);
    static void set_color(const Color& color);
};

}  // namespace runtime
