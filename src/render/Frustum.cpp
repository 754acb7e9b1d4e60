/*
 * Extracts six planes from a view-projection matrix and tests boxes against them, with positive
 * distances on the inner side.
 */
#include "render/Frustum.h"

#include <cmath>

namespace render {

Frustum::Frustum(const runtime::Matrix4x4& m) {
    // Rows of the clip matrix combined pairwise (Gribb and Hartmann).
    auto row = [&](int r, int c) { return m.get(r, c); };
    for (int i = 0; i < 3; ++i) {
        for (int s = 0; s < 2; ++s) {
            float sign = s == 0 ? 1.0f : -1.0f;
            float* p = planes_[i * 2 + s];
            // Adding row i to the w row gives the lower limit of that axis, subtracting it the
            // upper one.
            for (int c = 0; c < 4; ++c) p[c] = row(3, c) + sign * row(i, c);
            float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (len > 0.0f)
                for (int c = 0; c < 4; ++c) p[c] /= len;
        }
    }
}

bool Frustum::sees(const runtime::Bounds& box) const {
    const auto& c = box.center;
    const auto& e = box.extents;
    for (const auto& p : planes_) {
        float distance = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
        // How far the box extends towards the plane: at distance -2 with reach 1 the sum is -1, so
        // it is wholly outside.
        float reach = std::fabs(p[0]) * e.x + std::fabs(p[1]) * e.y + std::fabs(p[2]) * e.z;
        if (distance + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace render
