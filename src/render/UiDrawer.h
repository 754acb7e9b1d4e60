#pragma once

#include <imgui.h>

#include <string>
#include <vector>

#include "runtime/math/Color.h"
#include "runtime/math/Rect.h"
#include "runtime/ui/EventSystem.h"

namespace runtime {
class Dropdown;
class Engine;
class Graphic;
class Image;
class Text;
}  // namespace runtime

namespace render {

class ImGuiLayer;
class TextureCache;

// Draws the interface model with ImGui's draw lists: every shown graphic of
// every canvas back to front (plain rectangles, images with their fill
// methods, texts with their font, size, alignment and line spacing), the
// controls' pressed and disabled tints, the caret of the field being
// edited, and open drop-down lists over everything.
class UiDrawer {
  public:
    UiDrawer(ImGuiLayer& imgui, TextureCache& textures);

    void draw(runtime::Engine& engine, ImDrawList& list, int screen_height, double time);
    // Whether a text field is being edited (the window then takes typed text).
    bool editing_text() const { return editing_; }

    // Helpers shared with the immediate-mode and marker drawing.
    static ImU32 color(const runtime::Color& c);
    ImVec2 to_imgui(float x, float y) const { return {x, static_cast<float>(height_) - y}; }
    void text_in_rect(ImDrawList& list, const std::string& text, ImFont* font, float pixel_size,
                      const runtime::Rect& rect, int alignment, float line_spacing,
                      const runtime::Color& color, bool wrap = true);

  private:
    void draw_graphic(ImDrawList& list, const runtime::EventSystem::DrawItem& item, double time);
    void draw_image(ImDrawList& list, const runtime::Image& image, const runtime::Rect& r,
                    const runtime::Color& tint);
    void draw_text(ImDrawList& list, const runtime::Text& text, const runtime::Rect& r,
                   const runtime::Color& tint, double time);
    void draw_dropdown_list(ImDrawList& list, const runtime::Dropdown& dropdown);
    runtime::Color tint_for(const runtime::Graphic& graphic) const;
    void fill_rect(ImDrawList& list, const runtime::Rect& r, ImU32 c);

    ImGuiLayer& imgui_;
    TextureCache& textures_;
    int height_ = 0;
    bool editing_ = false;
    std::vector<runtime::EventSystem::DrawItem> items_;
    std::vector<const runtime::Dropdown*> open_lists_;
};

}  // namespace render
