#pragma once

#include <SDL.h>
#include <imgui.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Dear ImGui on the window: the context, the OpenGL and SDL back ends, and
// the fonts. Text is drawn from DejaVu fonts with WenQuanYi Micro Hei merged
// in for Chinese; Chinese glyphs are added to the atlas as texts need them,
// so the atlas stays small.
class ImGuiLayer {
  public:
    ImGuiLayer(SDL_Window* window, SDL_GLContext context);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    // Rebuilds the atlas if texts asked for new glyphs or fonts, then starts
    // an ImGui frame.
    void begin_frame();
    // Draws everything ImGui gathered this frame into the bound framebuffer.
    void end_frame();

    // The font of a family and style ("DejaVu Sans", "Bold"); an unknown or
    // not yet loaded one gives the default font (it is loaded for the next
    // frames). A non-empty `file` is a font file to use instead.
    ImFont* font(const std::string& family, const std::string& style, const std::string& file = "");
    ImFont* default_font() const { return default_font_; }
    // The size fonts are rasterised at; drawn sizes scale from it.
    static constexpr float kBaseSize = 28.0f;
    // Notes the characters a text will need.
    void need_glyphs(std::string_view utf8);

    // Where a family and style live on this machine; empty when not found.
    static std::string find_font_file(const std::string& family, const std::string& style);

  private:
    void build_atlas();

    struct FontKey {
        std::string family, style, file;
        bool operator<(const FontKey& o) const {
            return std::tie(family, style, file) < std::tie(o.family, o.style, o.file);
        }
    };
    std::map<FontKey, ImFont*> fonts_;
    std::set<FontKey> wanted_;
    std::set<ImWchar> extra_glyphs_;  // beyond the built-in ranges (Chinese)
    bool atlas_dirty_ = true;
    ImFont* default_font_ = nullptr;
    std::string cjk_file_;
    std::vector<ImWchar> ranges_, cjk_ranges_;
};

}  // namespace render
