#pragma once

#include <cstdint>

namespace runtime {

// The clock of the running engine. Game code reads it through the static
// accessors, which answer for the current engine.
class Time {
  public:
    // Scaled seconds since the engine started, as of this frame.
    static double time();
    // Seconds of this frame; inside a physics-step hook, the step length.
    static float delta_time();
    static float fixed_delta_time();
    static float unscaled_delta_time();
    static double unscaled_time();
    static float time_scale();
    static void set_time_scale(float scale);
    // The frame number: 0 in the first frame, +1 after every frame.
    static std::uint64_t frame_count();
    static double time_since_level_load();

    struct State {
        double time = 0.0;
        double unscaled_time = 0.0;
        float delta_time = 0.0f;
        float unscaled_delta_time = 0.0f;
        float fixed_delta_time = 0.02f;
        float time_scale = 1.0f;
        // A long frame (a stall, a debugger) runs at most this much game time
        // so the physics does not spiral.
        float maximum_delta_time = 1.0f / 3.0f;
        std::uint64_t frame_count = 0;
        double level_load_time = 0.0;
        bool in_fixed_step = false;
        double fixed_time = 0.0;
        double fixed_accumulator = 0.0;
    };
};

}  // namespace runtime
