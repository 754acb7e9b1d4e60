/*
 * Averages frame times and prints them with engine counts in a small ImGui window. record sums
 * every frame, visible or not, and publishes the averages to shown_ and fps_ when a window closes;
 * draw reads only those two, so the figures hold still in between.
 */
#include "render/DebugOverlay.h"

#include <imgui.h>

#include "runtime/Engine.h"
#include "runtime/Scene.h"
#include "runtime/graphics/GraphicsWorld.h"
#include "runtime/physics/PhysicsWorld.h"

namespace render {

void DebugOverlay::record(const FrameTimes& t) {
    sum_.update_ms += t.update_ms;
    sum_.physics_ms += t.physics_ms;
    sum_.render_ms += t.render_ms;
    sum_.frame_ms += t.frame_ms;
    ++frames_;
    window_ms_ += t.frame_ms;
    // The window closes on summed frame time, not on a frame count: 30 frames in 500 ms show as
    // 1000 * 30 / 500 = 60 fps.
    if (window_ms_ >= 500.0) {
        double n = frames_;
        shown_ = {sum_.update_ms / n, sum_.physics_ms / n, sum_.render_ms / n, sum_.frame_ms / n};
        fps_ = 1000.0 * n / window_ms_;
        sum_ = {};
        frames_ = 0;
        window_ms_ = 0.0;
    }
}

void DebugOverlay::draw(runtime::Engine& engine, const std::string& renderer,
                        const std::string& draw_summary, int voices) {
    if (!visible) return;
    ImGui::SetNextWindowPos({10.0f, 10.0f});
    ImGui::SetNextWindowBgAlpha(0.6f);
    // NoInputs lets the mouse pass through the panel, and NoSavedSettings keeps it out of ImGui's
    // settings file.
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                             ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                             ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##debug", nullptr, flags)) {
        ImGui::SetWindowFontScale(0.6f);
        ImGui::Text("%.0f fps   frame %.2f ms", fps_, shown_.frame_ms);
        ImGui::Text("update %.2f   physics %.2f   render %.2f ms", shown_.update_ms,
                    shown_.physics_ms, shown_.render_ms);
        // Without an active scene only the persistent scene's objects are counted.
        std::size_t objects = engine.has_active_scene() ? engine.active_scene().object_count() : 0;
        objects += engine.persistent_scene().object_count();
        auto* physics = engine.find_service<runtime::PhysicsWorld>();
        auto* world = engine.find_service<runtime::GraphicsWorld>();
        ImGui::Text("objects %zu   components %zu   bodies %zu", objects,
                    engine.running_component_count(),
                    physics ? physics->body_count() : std::size_t{0});
        ImGui::Text("renderers %zu   voices %d   frame %llu",
                    world ? world->renderers().size() : std::size_t{0}, voices,
                    static_cast<unsigned long long>(engine.time_state().frame_count));
        ImGui::TextUnformatted(draw_summary.c_str());
        ImGui::TextDisabled("%s", renderer.c_str());
    }
    // ImGui needs End for every Begin, even when Begin returned false.
    ImGui::End();
}

}  // namespace render
