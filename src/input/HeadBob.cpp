/*
 * Computes the head bob as a pure function of its arguments and the registered settings: nothing
 * is kept between calls, so the caller tracks stride, step, fade and landing time.
 */
#include "input/HeadBob.h"

#include <algorithm>
#include <cmath>

#include "runtime/math/Mathf.h"

namespace MAINCONTROLLER {

void HeadBob::describe(runtime::ValueTypeBuilder<HeadBob>& t) {
    t.field("HorizontalBobRange", &HeadBob::HorizontalBobRange);
    t.field("VerticalBobRange", &HeadBob::VerticalBobRange);
    t.field("JumpBobAmount", &HeadBob::JumpBobAmount);
    t.field("JumpBobDuration", &HeadBob::JumpBobDuration);
}

runtime::Vector3 HeadBob::offset(float stride, int step, float amount, float since_landing) const {
    const float pi = runtime::mathf::PI;
    const float p = std::clamp(stride, 0.0f, 1.0f);
    // Lowest as a foot lands, highest half way to the next.
    const float vertical = -VerticalBobRange * 0.5f * (1.0f + std::cos(2.0f * pi * p));
    const float side = step % 2 == 0 ? 1.0f : -1.0f;
    const float horizontal = HorizontalBobRange * side * std::sin(pi * p);
    float dip = 0.0f;
    // At the default 0.15 s, a call 0.225 s after landing has u = 1.5 and dips half of
    // JumpBobAmount.
    if (JumpBobDuration > 0.0f && since_landing >= 0.0f && since_landing < 2.0f * JumpBobDuration) {
        const float u = since_landing / JumpBobDuration;  // 0..2: down, then back up
        dip = -JumpBobAmount * (u < 1.0f ? u : 2.0f - u);
    }
    // The dip isn't scaled by amount, so someone landing without walking still sinks.
    return runtime::Vector3(horizontal * amount, vertical * amount + dip, 0.0f);
}

}  // namespace MAINCONTROLLER
