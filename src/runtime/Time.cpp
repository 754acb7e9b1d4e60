/*
 * Answers clock queries from the current engine's time state, which is fetched anew on each call.
 * Game time and its delta switch to the fixed-step values while in_fixed_step is set.
 */
#include "runtime/Time.h"

#include "runtime/Engine.h"

namespace runtime {

namespace {
Time::State& state() {
    return Engine::current().time_state();
}
}  // namespace

double Time::time() {
    const State& s = state();
    return s.in_fixed_step ? s.fixed_time : s.time;
}
float Time::delta_time() {
    const State& s = state();
    return s.in_fixed_step ? s.fixed_delta_time : s.delta_time;
}
float Time::fixed_delta_time() {
    return state().fixed_delta_time;
}
float Time::unscaled_delta_time() {
    return state().unscaled_delta_time;
}
double Time::unscaled_time() {
    return state().unscaled_time;
}
float Time::time_scale() {
    return state().time_scale;
}
void Time::set_time_scale(float scale) {
    // Negative scales are stored as 0, so -1 has the same effect as 0.
    state().time_scale = scale < 0.0f ? 0.0f : scale;
}
std::uint64_t Time::frame_count() {
    return state().frame_count;
}
double Time::time_since_level_load() {
    const State& s = state();
    // Uses the frame time even inside a fixed step, unlike time().
    return s.time - s.level_load_time;
}

}  // namespace runtime
