#pragma once

#include <memory>
#include <string>

#include "render/AudioOutput.h"
#include "render/DebugOverlay.h"
#include "render/FrameTimer.h"
#include "render/GuiDrawer.h"
#include "render/ImGuiLayer.h"
#include "render/InputFeed.h"
#include "render/MarkerDrawer.h"
#include "render/RenderTarget.h"
#include "render/SceneRenderer.h"
#include "render/UiDrawer.h"
#include "render/Window.h"
#include "runtime/EngineSystem.h"

namespace runtime {
class Engine;
class InputState;
}  // namespace runtime

namespace render {

// The window's part in every frame of the engine:
//   on_frame_begin   window events into the input state (F3 overlay, F11 fullscreen)
//   on_physics_step  marks the physics engine's share of the frame
//   on_draw          the 3D view of every enabled camera into the offscreen picture
//   on_gui_begin     starts the interface frame (the components' immediate GUI follows)
//   on_gui_end       the interface model, the immediate GUI, markers and the overlay
//   on_frame_end     sound, then the picture onto the window and the swap
class WindowSystem : public runtime::EngineSystem {
  public:
    WindowSystem(runtime::Engine& engine, Window& window, int msaa);
    ~WindowSystem() override;

    void on_frame_begin(runtime::Engine& engine) override;
    void on_physics_step(runtime::Engine& engine, float dt) override;
    void on_draw(runtime::Engine& engine) override;
    void on_gui_begin(runtime::Engine& engine) override;
    void on_gui_end(runtime::Engine& engine) override;
    void on_frame_end(runtime::Engine& engine) override;

    // Call before each engine step; the timer must run after every other system.
    void begin_frame();
    FrameTimer& timer() { return timer_; }
    const FrameTimes& last_times() const { return last_; }
    // The last frame's picture, rows from the top.
    std::vector<std::uint8_t> capture(int& width, int& height);
    bool overlay_visible() const { return overlay_.visible; }
    void set_overlay_visible(bool v) { overlay_.visible = v; }

    // What the renderer drew in the last frame, in a few lines.
    std::string draw_summary() const;

  private:
    void handle_events(runtime::Engine& engine);

    runtime::Engine& engine_;
    Window& window_;
    runtime::InputState& input_;
    int msaa_;
    int width_ = 1, height_ = 1;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<ImGuiLayer> imgui_;
    std::unique_ptr<UiDrawer> ui_;
    std::unique_ptr<GuiDrawer> gui_;
    RenderTarget target_;
    InputFeed feed_;
    MarkerDrawer markers_;
    DebugOverlay overlay_;
    std::unique_ptr<AudioOutput> audio_;
    FrameTimer timer_;
    FrameTimes last_;
    bool text_input_ = false;
    bool minimized_ = false;
};

}  // namespace render
