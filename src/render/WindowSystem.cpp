/*
 * Ties the engine's frame callbacks to the window: events go into the input state, the 3D view and
 * then the interface are drawn into one offscreen target, and that picture is copied to the window
 * and swapped. The callbacks rely on frame order: on_frame_begin settles the size, on_draw fits
 * the target to it, the GUI callbacks draw over the result, and on_frame_end presents it. The
 * timer is fed at several of these points, so begin_frame must come before each engine step.
 */
#include "render/WindowSystem.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/camera/Camera.h"
#include "runtime/input/InputState.h"
#include "runtime/services/Application.h"

namespace render {

// Construction order matters: the UI drawer is given the ImGui layer and the scene's textures, and
// the GUI drawer is given both of those and the UI drawer.
WindowSystem::WindowSystem(runtime::Engine& engine, Window& window, int msaa)
    : engine_(engine), window_(window), input_(engine.service<runtime::InputState>()), msaa_(msaa) {
    scene_ = std::make_unique<SceneRenderer>();
    imgui_ = std::make_unique<ImGuiLayer>(window.sdl(), window.context());
    ui_ = std::make_unique<UiDrawer>(*imgui_, scene_->textures());
    gui_ = std::make_unique<GuiDrawer>(*imgui_, scene_->textures(), *ui_);
    audio_ = std::make_unique<AudioOutput>();
    // The input state gets a size here so that it has one before the first frame; on_frame_begin
    // sets it again only when the size differs.
    window_.drawable_size(width_, height_);
    input_.set_screen_size(width_, height_);
    // Addresses the game opens go to the desktop; Application has checked
    // them (a scheme, no spaces or control characters) before they get here.
    engine.service<runtime::Application>().set_url_opener(
        [](const std::string& address) { return SDL_OpenURL(address.c_str()) == 0; });
    // SDL2 can begin with text input switched on. Stopping it matches text_input_, which starts
    // false, so that on_gui_end sees the first edited field as a change.
    SDL_StopTextInput();
}

WindowSystem::~WindowSystem() {
    engine_.service<runtime::Application>().set_url_opener(nullptr);
    // GL objects go while the context is still current.
    gui_.reset();
    // The reverse of the construction order, so that no drawer outlives something it was built
    // with.
    ui_.reset();
    imgui_.reset();
    scene_.reset();
}

void WindowSystem::begin_frame() {
    timer_.begin_frame();
}

// Empties SDL's event queue. Cases that end in continue are finished here; those that end in break
// also go on to the input feed.
void WindowSystem::handle_events(runtime::Engine& engine) {
    const float scale = window_.pixel_scale();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                engine.service<runtime::Application>().quit();
                continue;
            case SDL_WINDOWEVENT:
                // minimized_ lets only a restore that follows a minimise resume the game. SDL also
                // reports a restore when a window leaves the maximised state, and that must not
                // lift a pause set elsewhere.
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    minimized_ = true;
                    engine.service<runtime::Application>().set_paused(true);
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
                    minimized_ = false;
                    engine.service<runtime::Application>().set_paused(false);
                }
                continue;
            case SDL_KEYDOWN:
                // A held key sends repeated key-down events, which would flip the setting back and
                // forth. The key still reaches the input feed afterwards.
                if (e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat)
                    window_.toggle_fullscreen();
                if (e.key.keysym.scancode == SDL_SCANCODE_F3 && !e.key.repeat)
                    overlay_.visible = !overlay_.visible;
                break;
            default:
                break;
        }
        feed_.handle(e, input_, width_, height_, scale);
    }
}

void WindowSystem::on_frame_begin(runtime::Engine& engine) {
    int w = 0, h = 0;
    window_.drawable_size(w, h);
    if (w != width_ || h != height_) {
        // A drawable of size 0 is stored as 1, so later steps have no empty picture. While it
        // stays 0 the comparison keeps failing and this branch repeats with the same result.
        width_ = std::max(w, 1);
        height_ = std::max(h, 1);
        input_.set_screen_size(width_, height_);
    }
    // Events come after the size check because the feed is given the current width and height with
    // each one.
    handle_events(engine);
    feed_.update(input_, engine.time_state().unscaled_delta_time);
}

// Runs once for each fixed step that has come due, so a frame may call it several times or not at
// all.
void WindowSystem::on_physics_step(runtime::Engine&, float) {
    timer_.step_reached();
}

void WindowSystem::on_draw(runtime::Engine& engine) {
    timer_.draw_started();
    target_.ensure(width_, height_, msaa_);
    target_.bind();
    const double time = engine.time_state().time;
    scene_->begin_frame();
    auto cameras = runtime::Camera::all_cameras();
    if (cameras.empty()) {
        // No camera in the scene: look at the origin from above and behind.
        ViewCamera v;
        v.position = {0.0f, 25.0f, -60.0f};
        // The direction is the negated position, (0, -25, 60) from (0, 25, -60), so the line of
        // sight passes through the origin.
        v.rotation = runtime::Quaternion::look_rotation(Vector3{0.0f, -25.0f, 60.0f});
        scene_->render(engine, make_gl_view(v, width_, height_), {0, 0, width_, height_}, time);
        return;
    }
    for (runtime::Camera* c : cameras) {
        runtime::Rect r = c->pixel_rect();
        int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
        // The casts drop fractions: a width of 639.6 becomes 639, and 0.4 becomes 0 and is then
        // raised to 1.
        int w = std::max(1, static_cast<int>(r.width)), h = std::max(1, static_cast<int>(r.height));
        ViewCamera v;
        v.position = c->transform().position();
        v.rotation = c->transform().rotation();
        v.fov_y = c->fieldOfView;
        v.near_plane = c->nearClipPlane;
        v.far_plane = c->farClipPlane;
        scene_->render(engine, make_gl_view(v, w, h), {x, y, w, h}, time);
    }
}

void WindowSystem::on_gui_begin(runtime::Engine&) {
    // Bound again so that the GUI lands in the offscreen picture whatever the scene rendering left
    // bound.
    target_.bind();
    imgui_->begin_frame();
}

void WindowSystem::on_gui_end(runtime::Engine& engine) {
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Markers and the gun sight belong to the world view: panels drawn over
    // it hide them; the markers' labels go over the sight.
    markers_.draw(engine, list, *ui_, scene_->textures());
    gui_->draw(engine, list, GuiDrawer::Layer::Pictures);
    markers_.draw_labels(list);
    ui_->draw(engine, list, height_, engine.time_state().unscaled_time);
    // ImGui shows the foreground list in front of its windows and the background list behind them,
    // so controls end up on top of the pictures.
    gui_->draw(engine, *ImGui::GetForegroundDrawList(), GuiDrawer::Layer::Controls);
    overlay_.draw(engine, window_.renderer_name(), draw_summary(), audio_->voices());
    target_.bind();
    imgui_->end_frame();
    // The keyboard types into a field only while one is being edited.
    if (ui_->editing_text() != text_input_) {
        text_input_ = ui_->editing_text();
        if (text_input_) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    }
}

void WindowSystem::on_frame_end(runtime::Engine& engine) {
    audio_->sync(engine);
    int ww = 0, wh = 0;
    // The size is asked for again because the window may have changed since the frame began; the
    // target keeps the size it was drawn at.
    window_.drawable_size(ww, wh);
    target_.present(ww, wh);
    window_.swap();
    // The frame's time is closed after the swap, so waiting in the swap counts too. The overlay
    // was drawn earlier, so it first shows this record in the next frame.
    last_ = timer_.end_frame();
    overlay_.record(last_);
}

// Reads the offscreen target, not the window, whose back buffer is undefined after a swap.
std::vector<std::uint8_t> WindowSystem::capture(int& width, int& height) {
    width = target_.width();
    height = target_.height();
    return target_.read_pixels();
}

std::string WindowSystem::draw_summary() const {
    const auto& s = scene_->stats();
    char buf[256];
    std::snprintf(
        buf, sizeof buf,
        "meshes %d (culled %d)  tris %d\nterrain chunks %d  trees %d + %d far  details %d\n"
        "particles %d  ribbons %d",
        s.meshes, s.culled, s.triangles + s.terrain.triangles, s.terrain.chunks, s.terrain.trees,
        s.terrain.billboards, s.terrain.details, s.effects.particles, s.effects.ribbons);
    return buf;
}

}  // namespace render
