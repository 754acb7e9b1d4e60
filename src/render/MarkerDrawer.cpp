/*
 * Draws target markers over the view: a sprite or brackets for targets on screen, an arrow at the
 * edge for the others. draw takes the placements from a MarkerService, paints the markers and
 * queues the distance labels that found room; draw_labels then paints that queue, so it must
 * follow draw in the same frame. The split lets a caller put the labels into another list or above
 * later drawing. Arrows are moved away from interface rectangles gathered at the start of each
 * draw.
 */
#include "render/MarkerDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/TextureCache.h"
#include "render/UiDrawer.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Time.h"
#include "runtime/camera/Camera.h"
#include "runtime/ui/Graphic.h"

namespace render {

using runtime::Color;

namespace {

// Used both for measuring and for drawing labels; the two must agree or plates and centring would
// not fit the text.
constexpr float kLabelSize = 15.0f;

ImTextureID tex_id(GLuint t) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(t));
}
// Takes the cosine and sine ready-made, so one pair serves all corners of a marker. With y running
// down, a positive angle turns clockwise on screen.
ImVec2 rotate(ImVec2 v, float c, float s) {
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

// Whole metres below 1000, kilometres with one decimal from there on: 437.6 gives "438 m" and 1540
// gives "1.5 km".
std::string MarkerDrawer::distance_label(float metres) {
    char buf[32];
    if (metres >= 1000.0f) {
        std::snprintf(buf, sizeof buf, "%.1f km", static_cast<double>(metres) / 1000.0);
    } else {
        std::snprintf(buf, sizeof buf, "%d m", static_cast<int>(std::lround(metres)));
    }
    return buf;
}

// The narrower form for crowded places, with the same threshold: "438" and "1.5k".
std::string MarkerDrawer::short_distance_label(float metres) {
    char buf[32];
    if (metres >= 1000.0f) {
        std::snprintf(buf, sizeof buf, "%.1fk", static_cast<double>(metres) / 1000.0);
    } else {
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(metres)));
    }
    return buf;
}

void MarkerDrawer::collect_keep_out(runtime::Engine& engine, UiDrawer& ui) {
    keep_out_.clear();
    auto* events = engine.find_service<runtime::EventSystem>();
    if (!events) return;
    events->collect_graphics(items_);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // A quarter of the screen's area, 230400 on a 1280 by 720 display. Larger graphics count as
    // backgrounds; keeping clear of them would leave the arrows nowhere to go.
    const float big = 0.25f * screen.x * screen.y;
    for (const auto& item : items_) {
        const runtime::Graphic& g = *item.graphic;
        // What a finger presses or an eye reads: shown, hit-testable, and not
        // a full-screen layer.
        if (!g.raycastTarget || g.color.a <= 0.05f) continue;
        if (item.rect.width * item.rect.height > big) continue;
        // The interface counts y upwards and ImGui downwards, so the top-left corner comes from
        // y_max and the bottom-right from y.
        const ImVec2 a = ui.to_imgui(item.rect.x, item.rect.y_max());
        const ImVec2 b = ui.to_imgui(item.rect.x_max(), item.rect.y);
        keep_out_.push_back({a.x, a.y, b.x, b.y});
    }
}

void MarkerDrawer::draw(runtime::Engine& engine, ImDrawList& list, UiDrawer& ui,
                        TextureCache& textures) {
    // Cleared before the early return below, so that draw_labels shows no stale labels when there
    // is no service or camera.
    labels_.clear();
    layout_.begin();
    if (!service_ && engine.time_state().frame_count >= next_search_) {
        // The service lives on "RadarManager" in battle scenes; look for it
        // now and then rather than every frame.
        service_.reset(engine.find_object_of_type<runtime::MarkerService>());
        next_search_ = engine.time_state().frame_count + 30;
    }
    runtime::MarkerService* service = service_.get();
    runtime::Camera* camera = runtime::Camera::main();
    if (!service || !camera || !service->is_active_and_enabled()) return;
    collect_keep_out(engine, ui);
    const ImVec2 screen = ImGui::GetIO().DisplaySize;
    // Swings between 0.70 and 1.00 about once a second. It resizes the brackets alone; sprites and
    // arrows keep their size.
    const float pulse =
        0.85f + 0.15f * std::sin(static_cast<float>(engine.time_state().unscaled_time) * 6.0f);
    // Nearest first: where two labels would meet, the nearer target's wins.
    auto placements = service->placements(*camera);
    // The stable sort keeps equally distant targets in the service's order, so they do not trade
    // labels for that reason. Farther markers are painted later and so lie over nearer ones.
    std::stable_sort(placements.begin(), placements.end(),
                     [](const auto& a, const auto& b) { return a.distance < b.distance; });
    ImFont* font = ImGui::GetFont();
    for (const auto& p : placements) {
        // The kind is used as an index, so a placement outside the indicator list is skipped.
        if (p.kind < 0 || p.kind >= static_cast<int>(service->indicators.size())) continue;
        const runtime::MarkerKind& kind = service->indicators[static_cast<std::size_t>(p.kind)];
        if (p.on_screen ? !kind.showOnScreen : !kind.showOffScreen) continue;
        const ImU32 col = UiDrawer::color(kind.color);
        const ImU32 shade = UiDrawer::color({0.0f, 0.0f, 0.0f, 0.45f * kind.color.a});
        ImVec2 c = ui.to_imgui(p.screen_position.x, p.screen_position.y);
        const float h = kind.size * 0.5f;
        const auto& sprite = p.on_screen ? kind.sprite : kind.arrow;
        // The aliasing pointer shares the sprite's ownership while naming its image. A result of 0
        // selects the drawn shapes below in place of a picture.
        GLuint texture = sprite ? textures.get(std::shared_ptr<const runtime::PixelImage>(
                                      sprite.shared(), &sprite->image))
                                : 0;
        if (p.on_screen) {
            if (texture) {
                list.AddImage(tex_id(texture), {c.x - h, c.y - h}, {c.x + h, c.y + h}, {0, 1},
                              {1, 0}, col);
            } else {
                // Corner brackets round the target.
                const float s = h * pulse, k = s * 0.45f;
                // The two low bits of i pick the corner and the signs turn both arms inwards. With
                // size 40 and pulse 1, each corner lies 20 from the centre on both axes and its
                // arms are 9 long.
                for (int i = 0; i < 4; ++i) {
                    float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
                    ImVec2 corner{c.x + sx * s, c.y + sy * s};
                    ImVec2 pts[3] = {
                        {corner.x, corner.y - sy * k}, corner, {corner.x - sx * k, corner.y}};
                    // The wider dark line goes first and leaves a one-pixel rim on both sides of
                    // the coloured one.
                    list.AddPolyline(pts, 3, shade, 0, 4.0f);
                    list.AddPolyline(pts, 3, col, 0, 2.0f);
                }
            }
            const std::string full = distance_label(p.distance);
            const std::string brief = short_distance_label(p.distance);
            const ImVec2 fs = font->CalcTextSizeA(kLabelSize, 1e9f, 0.0f, full.c_str());
            const ImVec2 bs = font->CalcTextSizeA(kLabelSize, 1e9f, 0.0f, brief.c_str());
            // Asks for a place centred on the marker and 4 pixels below it, giving both widths so
            // the layout can fall back to the short text.
            MarkerLayout::LabelRequest request{c.x, c.y + h + 4.0f, fs.x, bs.x, fs.y};
            // Without a place the marker stays unlabelled.
            if (auto place = layout_.place_label(request)) {
                const std::string& text = place->shortened ? brief : full;
                const float w = place->shortened ? bs.x : fs.x;
                // Centred with the width of the text chosen: 60 wide at x 400 starts at 370. The y
                // comes from the layout's box and not from the request.
                labels_.push_back({text, {c.x - w * 0.5f, place->box.y0}, col});
            }
        } else {
            // Off screen: the arrow sits at the edge, clear of the controls.
            MarkerLayout::keep_clear(c.x, c.y, h, screen.x * 0.5f, screen.y * 0.5f, keep_out_,
                                     std::min(screen.x, screen.y) * 0.35f);
            // ImGui's y runs down, the placement's angle counts up.
            float a = -p.arrow_angle * runtime::mathf::DEG2RAD;
            // Angle 0 points right. An arrow_angle of 90 gives cosine 0 and sine -1, which turns
            // (h, 0) into (0, -h), straight up on screen.
            float ca = std::cos(a), sa = std::sin(a);
            if (texture) {
                // Corners run clockwise from the top left before rotation, and the texture
                // coordinates follow the same order, flipped vertically.
                ImVec2 q[4] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
                for (auto& v : q) v = ImVec2{c.x + rotate(v, ca, sa).x, c.y + rotate(v, ca, sa).y};
                list.AddImageQuad(tex_id(texture), q[0], q[1], q[2], q[3], {0, 1}, {1, 1}, {1, 0},
                                  {0, 0}, col);
            } else {
                ImVec2 tip = rotate({h * 1.1f, 0.0f}, ca, sa),
                       left = rotate({-h * 0.6f, -h * 0.7f}, ca, sa),
                       notch = rotate({-h * 0.25f, 0.0f}, ca, sa),
                       right = rotate({-h * 0.6f, h * 0.7f}, ca, sa);
                ImVec2 pts[4] = {{c.x + tip.x, c.y + tip.y},
                                 {c.x + left.x, c.y + left.y},
                                 {c.x + notch.x, c.y + notch.y},
                                 {c.x + right.x, c.y + right.y}};
                // The notch makes the outline concave, so it is filled as two triangles that share
                // the edge from tip to notch.
                list.AddTriangleFilled(pts[0], pts[1], pts[2], col);
                list.AddTriangleFilled(pts[0], pts[2], pts[3], col);
                list.AddPolyline(pts, 4, shade, ImDrawFlags_Closed, 1.5f);
            }
        }
    }
}

// Reads the queue without emptying it; the next draw does that.
void MarkerDrawer::draw_labels(ImDrawList& list) {
    ImFont* font = ImGui::GetFont();
    // A dark plate under each label keeps it legible over sky, sea and sun.
    const ImU32 plate = IM_COL32(8, 12, 18, 150);
    for (const Label& l : labels_) {
        // Measures the chosen text again, since a label stores its position but not its width; the
        // plate reaches 3 pixels past it on each side.
        const ImVec2 ts = font->CalcTextSizeA(kLabelSize, 1e9f, 0.0f, l.text.c_str());
        list.AddRectFilled({l.at.x - 3.0f, l.at.y}, {l.at.x + ts.x + 3.0f, l.at.y + ts.y}, plate,
                           3.0f);
        list.AddText(font, kLabelSize, l.at, l.color, l.text.c_str());
    }
}

}  // namespace render
