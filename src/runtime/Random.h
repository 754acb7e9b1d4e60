#pragma once

#include <cstdint>

#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace runtime {

// The run's one random generator (xoshiro128**, the same sequence on every
// machine for a seed). Integer draws exclude the upper bound; real draws
// include both bounds.
class Random {
  public:
    static void init_state(std::uint64_t seed);

    // Uniform over [min, max); min when max <= min.
    static int range(int min, int max);
    // Uniform over [min, max], both included.
    static float range(float min, float max);
    // Uniform over [0, 1], both included.
    static float value();
    static Vector3 inside_unit_sphere();
    static Vector3 on_unit_sphere();
    static Vector2 inside_unit_circle();
    static Quaternion rotation();

    // The raw 32-bit generator, for tests of the mapping above.
    static std::uint32_t next_u32();
};

}  // namespace runtime
