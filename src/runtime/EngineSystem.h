#pragma once

namespace runtime {

class Engine;
class Scene;

// A service that takes part in the frame loop (input, physics, drawing).
// The engine calls these at fixed points of every frame; see Engine::step.
class EngineSystem {
  public:
    virtual ~EngineSystem() = default;

    // Start of the frame, before any hook: read devices and scripts.
    virtual void on_frame_begin(Engine&) {}
    // One physics step of `dt` seconds, after the components' step hooks:
    // move bodies, report contacts.
    virtual void on_physics_step(Engine&, float /*dt*/) {}
    // After the frame hooks, routines and after-update hooks.
    virtual void on_draw(Engine&) {}
    // Around the components' immediate-mode GUI hooks.
    virtual void on_gui_begin(Engine&) {}
    virtual void on_gui_end(Engine&) {}
    // After deferred destroys; the frame counter is about to advance.
    virtual void on_frame_end(Engine&) {}
    // A scene is about to be unloaded (its objects are still there).
    virtual void on_scene_unloading(Engine&, Scene&) {}
};

}  // namespace runtime
