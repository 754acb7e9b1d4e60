#pragma once

#include "runtime/Registry.h"
#include "runtime/math/Vector3.h"

namespace MAINCONTROLLER {

// The walker's head bob: the camera dips at each footstep and rises
// between them, swaying to the side of the foot that lands, and sinks
// briefly on landing from a jump.
struct HeadBob {
    float HorizontalBobRange = 0.04f;  // metres to each side
    float VerticalBobRange = 0.06f;    // metres from the highest to the lowest
    float JumpBobAmount = 0.12f;       // metres of the landing dip
    float JumpBobDuration = 0.15f;     // seconds down, and as many back up

    static constexpr const char* type_name = "MAINCONTROLLER::HeadBob";
    static void describe(runtime::ValueTypeBuilder<HeadBob>& t);

    // The camera's offset from its rest at `stride` (0 at a footstep, 1 at
    // the next) of step number `step`, faded by `amount` (0 standing, 1
    // walking), with the landing dip `since_landing` seconds after touching
    // down.
    runtime::Vector3 offset(float stride, int step, float amount, float since_landing) const;
};

}  // namespace MAINCONTROLLER
