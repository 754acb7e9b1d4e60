#include "render/MarkerDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "render/TextureCache.h"
#include "render/UiDrawer.h"
#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/camera/Camera.h"

namespace render {

using runtime::Color;

namespace {
ImTextureID tex_id(GLuint t) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(t));
}
ImVec2 rotate(ImVec2 v, float c, float s) {
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

std::string MarkerDrawer::distance_label(float metres) {
    char buf[32];
    if (metres >= 1000.0f) {
        std::snprintf(buf, sizeof buf, "%.1f km", static_cast<double>(metres) / 1000.0);
    } else {
        std::snprintf(buf, sizeof buf, "%d m", static_cast<int>(std::lround(metres)));
    }
    return buf;
}

void MarkerDrawer::draw(runtime::Engine& engine, ImDrawList& list, UiDrawer& ui,
                        TextureCache& textures) {
    if (!service_ && engine.time_state().frame_count >= next_search_) {
        // The service lives on "RadarManager" in battle scenes; look for it
        // now and then rather than every frame.
        service_.reset(engine.find_object_of_type<runtime::MarkerService>());
        next_search_ = engine.time_state().frame_count + 30;
    }
    runtime::MarkerService* service = service_.get();
    runtime::Camera* camera = runtime::Camera::main();
    if (!service || !camera || !service->is_active_and_enabled()) return;
    const float pulse =
        0.85f + 0.15f * std::sin(static_cast<float>(engine.time_state().unscaled_time) * 6.0f);
    // Nearest first: where two labels would overlap, the nearer target's wins.
    auto placements = service->placements(*camera);
    std::stable_sort(placements.begin(), placements.end(),
                     [](const auto& a, const auto& b) { return a.distance < b.distance; });
    labels_.clear();
    for (const auto& p : placements) {
        if (p.kind < 0 || p.kind >= static_cast<int>(service->indicators.size())) continue;
        const runtime::MarkerKind& kind = service->indicators[static_cast<std::size_t>(p.kind)];
        if (p.on_screen ? !kind.showOnScreen : !kind.showOffScreen) continue;
        const ImU32 col = UiDrawer::color(kind.color);
        const ImU32 shade = UiDrawer::color({0.0f, 0.0f, 0.0f, 0.45f * kind.color.a});
        const ImVec2 c = ui.to_imgui(p.screen_position.x, p.screen_position.y);
        const float h = kind.size * 0.5f;
        const auto& sprite = p.on_screen ? kind.sprite : kind.arrow;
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
                for (int i = 0; i < 4; ++i) {
                    float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
                    ImVec2 corner{c.x + sx * s, c.y + sy * s};
                    ImVec2 pts[3] = {
                        {corner.x, corner.y - sy * k}, corner, {corner.x - sx * k, corner.y}};
                    list.AddPolyline(pts, 3, shade, 0, 4.0f);
                    list.AddPolyline(pts, 3, col, 0, 2.0f);
                }
            }
            std::string label = distance_label(p.distance);
            ImFont* font = ImGui::GetFont();
            float size = 15.0f;
            ImVec2 ts = font->CalcTextSizeA(size, 1e9f, 0.0f, label.c_str());
            ImVec2 at{c.x - ts.x * 0.5f, c.y + h + 4.0f};
            const ImVec4 box{at.x - 2.0f, at.y, at.x + ts.x + 2.0f, at.y + ts.y};
            const bool free = std::none_of(labels_.begin(), labels_.end(), [&](const ImVec4& o) {
                return box.x < o.z && o.x < box.z && box.y < o.w && o.y < box.w;
            });
            if (free) {
                labels_.push_back(box);
                list.AddText(font, size, {at.x + 1, at.y + 1}, shade, label.c_str());
                list.AddText(font, size, at, col, label.c_str());
            }
        } else {
            // ImGui's y runs down, the placement's angle counts up.
            float a = -p.arrow_angle * runtime::mathf::DEG2RAD;
            float ca = std::cos(a), sa = std::sin(a);
            if (texture) {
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
                list.AddTriangleFilled(pts[0], pts[1], pts[2], col);
                list.AddTriangleFilled(pts[0], pts[2], pts[3], col);
                list.AddPolyline(pts, 4, shade, ImDrawFlags_Closed, 1.5f);
            }
        }
    }
}

}  // namespace render
