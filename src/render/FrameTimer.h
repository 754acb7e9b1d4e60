#pragma once

#include <chrono>

#include "runtime/EngineSystem.h"

namespace render {

// Where a frame's time went: the game's hooks and routines (update), the
// physics engine's steps (physics), and drawing with the interface pass and
// the buffer swap (render).
struct FrameTimes {
    double update_ms = 0.0;
    double physics_ms = 0.0;
    double render_ms = 0.0;
    double frame_ms = 0.0;
};

// Times the physics engine's steps: the window system notes when each step
// reaches the systems, and this probe, kept last among the engine's systems,
// notes when the step is done.
class FrameTimer : public runtime::EngineSystem {
  public:
    using Clock = std::chrono::steady_clock;

    static double ms(Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    void begin_frame() {
        frame_start_ = Clock::now();
        physics_ = Clock::duration::zero();
    }
    void step_reached() { step_start_ = Clock::now(); }
    void on_physics_step(runtime::Engine&, float) override {
        physics_ += Clock::now() - step_start_;
    }
    void draw_started() { draw_start_ = Clock::now(); }
    // After the swap.
    FrameTimes end_frame() const {
        auto now = Clock::now();
        FrameTimes t;
        t.physics_ms = ms(physics_);
        t.update_ms = ms(draw_start_ - frame_start_) - t.physics_ms;
        t.render_ms = ms(now - draw_start_);
        t.frame_ms = ms(now - frame_start_);
        return t;
    }

  private:
    Clock::time_point frame_start_, step_start_, draw_start_;
    Clock::duration physics_{};
};

}  // namespace render
