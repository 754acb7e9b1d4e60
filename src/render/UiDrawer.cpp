/*
 * Turns one frame's interface graphics into ImGui draw commands. draw() fetches the items from the
 * event system and draws them in list order through draw_graphic(), which picks the image, text or
 * plain-rectangle path, then lays expanded drop-down lists on top. The model's y axis points up
 * and ImGui's points down, so positions pass through to_imgui(), which needs the height_ that
 * draw() stores first. A control's state reaches its graphic as a tint multiplied into the colour.
 */
#include "render/UiDrawer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/ImGuiLayer.h"
#include "render/TextShaper.h"
#include "render/TextureCache.h"
#include "runtime/Engine.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"

namespace render {

using runtime::Color;
using runtime::GameObject;
using runtime::Image;
using runtime::Rect;

namespace {

constexpr float kMinTextPixels = 12.0f;

ImTextureID tex_id(GLuint t) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(t));
}

// Where a radial fill turns about and from which angle it starts, in
// degrees anticlockwise from the right.
void radial_frame(const Image& img, const Rect& r, ImVec2& centre_frac, float& start,
                  float& range) {
    // An origin outside 0 to 3 would read past the four-entry tables below, so it is clamped: 7
    // acts as 3.
    const int o = std::clamp(img.fillOrigin, 0, 3);
    switch (img.fillMethod) {
        case Image::FillMethod::Radial90: {
            // Fractions of the rectangle with y up, so {0, 1} is the top-left corner. Origin 1
            // pairs it with 270 degrees: an anticlockwise quarter turn from straight down to
            // straight right covers the rectangle.
            static const ImVec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static const float starts[4] = {0.0f, 270.0f, 180.0f, 90.0f};
            centre_frac = corners[o];
            start = starts[o];
            range = 90.0f;
            break;
        }
        case Image::FillMethod::Radial180: {
            static const ImVec2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static const float starts[4] = {0.0f, 270.0f, 180.0f, 90.0f};
            centre_frac = edges[o];
            start = starts[o];
            range = 180.0f;
            break;
        }
        default: {
            // A full turn goes about the middle, so the origin picks just the starting direction:
            // 0 down, 1 right, 2 up, 3 left.
            static const float starts[4] = {270.0f, 0.0f, 90.0f, 180.0f};
            centre_frac = {0.5f, 0.5f};
            start = starts[o];
            range = 360.0f;
            break;
        }
    }
    (void)r;
}

}  // namespace

UiDrawer::UiDrawer(ImGuiLayer& imgui, TextureCache& textures)
    : imgui_(imgui), textures_(textures) {}

// Clamping comes before packing because a channel beyond 255 would spill into its neighbour.
// Rounding takes 0.5 to 127.5 and then 128.
ImU32 UiDrawer::color(const Color& c) {
    auto b = [](float v) {
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// ImGui wants the upper-left corner first, which in y-up coordinates is (x, y_max). On a 720 high
// screen a rectangle with y 100 and height 50 runs from 570 down to 620.
void UiDrawer::fill_rect(ImDrawList& list, const Rect& r, ImU32 c) {
    list.AddRectFilled(to_imgui(r.x, r.y_max()), to_imgui(r.x_max(), r.y), c);
}

// Searches the graphic's object and then its parent, and returns the tint of the first living
// control that applies. White changes nothing when multiplied in, so it serves both the normal
// state and no control found.
Color UiDrawer::tint_for(const runtime::Graphic& g) const {
    // A control tints the graphic it targets by its state.
    for (GameObject* o = &g.game_object(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* s = dynamic_cast<runtime::Selectable*>(c.get());
            if (!s || !s->alive()) continue;
            const runtime::Graphic* target = s->targetGraphic.get();
            // A control with no target set counts as targeting the graphic on its own object. One
            // on the parent must name this graphic explicitly.
            if (target != &g && !(target == nullptr && o == &g.game_object())) continue;
            switch (s->state()) {
                case runtime::Selectable::State::Highlighted:
                    return {0.96f, 0.96f, 0.96f, 1.0f};
                case runtime::Selectable::State::Pressed:
                    return {0.78f, 0.78f, 0.78f, 1.0f};
                case runtime::Selectable::State::Disabled:
                    return {0.78f, 0.78f, 0.78f, 0.5f};
                default:
                    return Color::white();
            }
        }
        if (o != &g.game_object()) break;  // only the graphic's own object and its parent
    }
    return Color::white();
}

// Without an event system nothing is drawn and editing_ stays false.
void UiDrawer::draw(runtime::Engine& engine, ImDrawList& list, int screen_height, double time) {
    height_ = screen_height;
    editing_ = false;
    auto* events = engine.find_service<runtime::EventSystem>();
    if (!events) return;
    events->collect_graphics(items_);
    open_lists_.clear();
    for (const auto& item : items_) {
        if (item.clip.width <= 0.0f || item.clip.height <= 0.0f) continue;
        list.PushClipRect(to_imgui(item.clip.x, item.clip.y_max()),
                          to_imgui(item.clip.x_max(), item.clip.y), true);
        draw_graphic(list, item, time);
        list.PopClipRect();
        // An object with several graphics can come up more than once; the search in open_lists_
        // keeps its drop-down from being drawn twice, which would show in the translucent rows.
        for (const auto& c : item.graphic->game_object().components()) {
            auto* d = dynamic_cast<const runtime::Dropdown*>(c.get());
            if (d && d->alive() && d->expanded() && d->is_active_and_enabled() &&
                std::find(open_lists_.begin(), open_lists_.end(), d) == open_lists_.end())
                open_lists_.push_back(d);
        }
    }
    // After the loop, so the lists cover later items and escape the clip of their own graphic.
    for (const auto* d : open_lists_) draw_dropdown_list(list, *d);
    // With nothing selected, or something other than a field, the cast gives null and editing_
    // stays false. A focused read-only field does not count as edited.
    if (auto* s = dynamic_cast<runtime::InputField*>(events->selected()))
        editing_ = s->is_focused() && !s->readOnly;
}

// Images and texts get the tint alone and multiply in their own colour themselves; passing c would
// apply that colour twice.
void UiDrawer::draw_graphic(ImDrawList& list, const runtime::EventSystem::DrawItem& item,
                            double time) {
    const runtime::Graphic& g = *item.graphic;
    Color tint = tint_for(g);
    Color c = g.color * tint;
    if (auto* img = dynamic_cast<const Image*>(&g)) {
        draw_image(list, *img, item.rect, tint);
    } else if (auto* text = dynamic_cast<const runtime::Text*>(&g)) {
        draw_text(list, *text, item.rect, tint, time);
    } else if (c.a > 0.0f) {
        fill_rect(list, item.rect, color(c));
    }
}

// Without a sprite, texture stays 0 and the same shapes are filled with the plain colour. Filled
// and usable Tiled images return early; whatever is left ends in the single stretched quad at the
// bottom.
void UiDrawer::draw_image(ImDrawList& list, const Image& img, const Rect& rect, const Color& tint) {
    Color c = img.color * tint;
    if (c.a <= 0.0f) return;
    const ImU32 col = color(c);
    GLuint texture = 0;
    int tw = 1, th = 1;
    if (img.sprite) {
        // This shared_ptr points at the image inside the sprite but shares ownership of the whole
        // sprite, so the pixels are not copied and cannot vanish while it is held.
        texture = textures_.get(
            std::shared_ptr<const runtime::PixelImage>(img.sprite.shared(), &img.sprite->image));
        tw = std::max(img.sprite->width(), 1);
        th = std::max(img.sprite->height(), 1);
    }
    Rect r = rect;
    if (img.preserveAspect && texture) {
        float aspect = static_cast<float>(tw) / static_cast<float>(th);
        // The picture is fitted inside and centred. A square picture in a 200 by 100 rectangle: 2
        // is more than 1, so the width becomes 100 and x moves in by 50.
        if (r.width / std::max(r.height, 1e-3f) > aspect) {
            float w = r.height * aspect;
            r = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
        } else {
            float h = r.width / aspect;
            r = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
        }
    }
    // Texture rows run bottom first, so uv (0, 0) is the picture's bottom-left.
    auto uv = [&](float fx, float fy) { return ImVec2{fx, fy}; };
    // u0, v0 belong to the lower-left corner and u1, v1 to the upper-right one. AddImage takes the
    // upper-left and lower-right corners, hence the swapped v values.
    auto quad = [&](const Rect& q, float u0, float v0, float u1, float v1) {
        if (texture) {
            list.AddImage(tex_id(texture), to_imgui(q.x, q.y_max()), to_imgui(q.x_max(), q.y),
                          uv(u0, v1), uv(u1, v0), col);
        } else {
            fill_rect(list, q, col);
        }
    };
    if (img.type == Image::Type::Filled) {
        const float f = img.shown_fill();
        if (f <= 0.0f) return;
        if (img.fillMethod == Image::FillMethod::Horizontal ||
            img.fillMethod == Image::FillMethod::Vertical) {
            Rect q = img.filled_screen_rect();
            // Keep the preserved-aspect placement if one was applied.
            if (img.preserveAspect) q = r;
            // Crops the picture to q without squeezing it: a q over the left half of r gets u from
            // 0 to 0.5. The 1e-3 floor avoids a division by zero.
            float u0 = (q.x - r.x) / std::max(r.width, 1e-3f),
                  u1 = (q.x_max() - r.x) / std::max(r.width, 1e-3f);
            float v0 = (q.y - r.y) / std::max(r.height, 1e-3f),
                  v1 = (q.y_max() - r.y) / std::max(r.height, 1e-3f);
            quad(q, u0, v0, u1, v1);
            return;
        }
        // Radial: a fan from the turning point to the rectangle's edge.
        ImVec2 cf;
        float start = 0.0f, range = 360.0f;
        radial_frame(img, r, cf, start, range);
        const float sweep = range * f * (img.fillClockwise ? -1.0f : 1.0f);
        // Slices of at most 6 degrees keep the fan's outer edge near the rectangle's outline. A
        // sweep of 180 degrees gives 30 slices; a sliver still gets 2.
        const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(sweep) / 6.0f)));
        const float cx = r.x + cf.x * r.width, cy = r.y + cf.y * r.height;
        // Sends a ray from the turning point and stops it at the nearest side it heads for. From
        // the middle of a 100 by 100 rectangle, 0 degrees gives t = 50 and 45 degrees about 70.7,
        // the corner. A direction component near zero is skipped, as dividing by it would blow up.
        auto edge_point = [&](float deg) {
            float a = deg * runtime::mathf::DEG2RAD;
            float dx = std::cos(a), dy = std::sin(a);
            float t = 1e9f;
            if (dx > 1e-6f) t = std::min(t, (r.x_max() - cx) / dx);
            if (dx < -1e-6f) t = std::min(t, (r.x - cx) / dx);
            if (dy > 1e-6f) t = std::min(t, (r.y_max() - cy) / dy);
            if (dy < -1e-6f) t = std::min(t, (r.y - cy) / dy);
            return ImVec2{cx + dx * t, cy + dy * t};
        };
        // Must precede PrimReserve(), which adds its indices to the draw command current at that
        // moment.
        if (texture) list.PushTextureID(tex_id(texture));
        // Without a sprite the vertices sample the white pixel of the font atlas, so the vertex
        // colour comes out unchanged.
        const ImVec2 white_uv = ImGui::GetFontTexUvWhitePixel();
        auto uv_of = [&](const ImVec2& p) {
            if (!texture) return white_uv;
            return ImVec2{(p.x - r.x) / std::max(r.width, 1e-3f),
                          (p.y - r.y) / std::max(r.height, 1e-3f)};
        };
        // The reserved amount must match what the loop writes: three vertices and three indices a
        // slice.
        list.PrimReserve(steps * 3, steps * 3);
        ImVec2 centre{cx, cy};
        for (int i = 0; i < steps; ++i) {
            ImVec2 a = edge_point(start + sweep * static_cast<float>(i) / steps);
            ImVec2 b = edge_point(start + sweep * static_cast<float>(i + 1) / steps);
            for (const ImVec2& p : {centre, a, b}) {
                ImVec2 uvp = uv_of(p);
                list.PrimWriteVtx(to_imgui(p.x, p.y), uvp, col);
                // PrimWriteVtx() has already moved _VtxCurrentIdx on, so the vertex just written
                // is one less.
                list.PrimWriteIdx(static_cast<ImDrawIdx>(list._VtxCurrentIdx - 1));
            }
        }
        if (texture) list.PopTextureID();
        return;
    }
    if (img.type == Image::Type::Tiled && texture) {
        // The picture repeats at its own size (in pixels of the canvas scale).
        float scale = runtime::RectTransform::scale_of(img.game_object());
        // Counts the copies that fit: a 256 wide rectangle with a 64 wide picture at scale 2 gives
        // u = 2. Values above 1 depend on the texture's wrap mode to repeat.
        float u = r.width / (static_cast<float>(tw) * scale),
              v = r.height / (static_cast<float>(th) * scale);
        quad(r, 0.0f, 0.0f, u, v);
        return;
    }
    quad(r, 0.0f, 0.0f, 1.0f, 1.0f);
}

// Breaks the text into lines and places them as one block in rect, which is in y-up pixels. A null
// font means the default one; empty text, zero alpha or a size of zero draws nothing.
void UiDrawer::text_in_rect(ImDrawList& list, const std::string& raw, ImFont* font, float size,
                            const Rect& rect, int alignment, float line_spacing, const Color& c,
                            bool wrap) {
    if (raw.empty() || c.a <= 0.0f || size <= 0.0f) return;
    if (!font) font = imgui_.default_font();
    const float scale = size / font->FontSize;
    // Lines: explicit breaks, then words wrapped to the rectangle's width;
    // the shaper breaks a paragraph before it orders each line for drawing.
    auto advance = [&](char32_t c) {
        // The advance is for the font's own size, hence the scale. Characters above 0xFFFF count
        // as zero width when wrapping.
        return c <= 0xFFFF ? font->GetCharAdvance(static_cast<ImWchar>(c)) * scale : 0.0f;
    };
    const std::vector<std::string> lines =
        TextShaper::lines(raw, wrap ? rect.width : std::numeric_limits<float>::infinity(), advance);
    for (const std::string& line : lines) imgui_.need_glyphs(line);
    // Arabic labels carry line spacing -1; the lines already run top to bottom,
    // so only its size counts.
    const float line_h = size * 1.15f * std::max(std::abs(line_spacing), 0.1f);
    const float total = line_h * static_cast<float>(lines.size());
    // 4 is row 1, column 1, the middle; the 3 that draw_dropdown_list() passes is middle left.
    const int row = alignment / 3,
              col = alignment % 3;  // upper / middle / lower; left / centre / right
    // The upper edge of the block, with y up: height 100 and total 46 in the middle row give
    // rect.y + 73, leaving 27 above and below.
    float top = row == 0   ? rect.y_max()
                : row == 1 ? rect.y + (rect.height + total) * 0.5f
                           : rect.y + total;
    const ImU32 ic = color(c);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const char* s = lines[i].c_str();
        const char* e = s + lines[i].size();
        float w = font->CalcTextSizeA(size, 1e9f, 0.0f, s, e).x;
        float x = col == 0   ? rect.x
                  : col == 1 ? rect.x + (rect.width - w) * 0.5f
                             : rect.x_max() - w;
        // Half of the spare line height goes above the glyphs: at size 20 and spacing 1 a line is
        // 23 high and its text starts 1.5 lower.
        float y = top - line_h * static_cast<float>(i) - (line_h - size) * 0.5f;
        list.AddText(font, size, to_imgui(x, y), ic, s, e);
    }
}

void UiDrawer::draw_text(ImDrawList& list, const runtime::Text& t, const Rect& r, const Color& tint,
                         double time) {
    std::string shown = t.text;
    bool caret = false;
    // A field being edited shows its text with a blinking caret.
    for (GameObject* o = t.game_object().parent(); o && !caret; o = o->parent()) {
        // The nearest field above the text ends the search, even if this is not the text it edits;
        // such a text is drawn as it stands.
        if (auto* field = o->get_component<runtime::InputField>()) {
            if (field->textComponent.get() == &t && field->is_focused()) {
                // The caret shows for the first 0.55 s of a second. The field's text replaces
                // t.text in the off phase too, so the words do not change as it blinks.
                caret = std::fmod(time, 1.0) < 0.55;
                shown = field->shown_text();
            }
            break;
        }
    }
    ImFont* font =
        t.font ? imgui_.font(t.font->family, t.font->style, t.font->file) : imgui_.default_font();
    // Size 20 at scale 0.4 gives 8 and is raised to 12; size 10 at scale 0.5 gives 5 and is raised
    // to 10.
    float pixels =
        static_cast<float>(t.fontSize) * runtime::RectTransform::scale_of(t.game_object());
    // A canvas shrunk onto a small screen keeps its captions readable: no text
    // drawn below kMinTextPixels unless it was made smaller than that.
    pixels = std::max(pixels, std::min(kMinTextPixels, static_cast<float>(t.fontSize)));
    text_in_rect(list, caret ? shown + "|" : shown, font, pixels, r, static_cast<int>(t.alignment),
                 t.lineSpacing, t.color * tint);
}

// Rows sit where option_screen_rect() puts them; a drop-down without options draws nothing.
void UiDrawer::draw_dropdown_list(ImDrawList& list, const runtime::Dropdown& d) {
    float scale = runtime::RectTransform::scale_of(d.game_object());
    const Color panel{0.12f, 0.14f, 0.18f, 0.96f}, chosen{0.24f, 0.42f, 0.70f, 1.0f};
    for (int i = 0; i < static_cast<int>(d.options.size()); ++i) {
        Rect row = d.option_screen_rect(i);
        fill_rect(list, row, color(i == d.value ? chosen : panel));
        list.AddRect(to_imgui(row.x, row.y_max()), to_imgui(row.x_max(), row.y),
                     color({1, 1, 1, 0.15f}));
        // Leaves ten scaled pixels free on both sides. The text takes 45% of the row's height but
        // at least 12 pixels: a row of 40 gives 18.
        Rect inner{row.x + 10.0f * scale, row.y, row.width - 20.0f * scale, row.height};
        text_in_rect(list, d.options[static_cast<std::size_t>(i)].text, imgui_.default_font(),
                     std::max(12.0f, row.height * 0.45f), inner, 3, 1.0f, Color::white(), false);
    }
}

}  // namespace render
