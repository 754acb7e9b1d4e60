/*
 * Finds room for labels and arrows by trying a fixed series of places and taking the first whose
 * box overlaps nothing; labels are tested against those accepted since begin(), arrows only
 * against the boxes passed in.
 */
#include "render/MarkerLayout.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// The gap between stacked rows and the padding round a label's text.
constexpr float kRowGap = 2.0f;
constexpr float kPad = 3.0f;
constexpr int kRows = 3;

ScreenBox label_box(float x, float top, float width, float height) {
    return {x - width * 0.5f - kPad, top, x + width * 0.5f + kPad, top + height};
}

}  // namespace

// With a height of 14 the rows start at top, top + 16 and top + 32. Only an accepted box is
// remembered, so a refused label blocks nobody.
std::optional<MarkerLayout::LabelPlace> MarkerLayout::place_label(const LabelRequest& r) {
    for (int row = 0; row < kRows; ++row) {
        const float top = r.top + static_cast<float>(row) * (r.height + kRowGap);
        for (bool shortened : {false, true}) {
            const ScreenBox box =
                label_box(r.x, top, shortened ? r.short_width : r.full_width, r.height);
            const bool free = std::none_of(placed_.begin(), placed_.end(),
                                           [&](const ScreenBox& o) { return box.overlaps(o); });
            if (!free) continue;
            placed_.push_back(box);
            return LabelPlace{shortened, box};
        }
    }
    return std::nullopt;
}

void MarkerLayout::keep_clear(float& x, float& y, float half, float centre_x, float centre_y,
                              const std::vector<ScreenBox>& keep_out, float max_shift) {
    const float dx = centre_x - x, dy = centre_y - y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // At the centre there is no direction to move in, and the division below would be by zero.
    if (length <= 0.0f) return;
    const float ux = dx / length, uy = dy / length;
    const float step = std::max(2.0f, half * 0.5f);
    // A half size of 12 gives steps of 6, so a max_shift of 40 tests 0, 6 and so on up to 36.
    // Stopping at length keeps the arrow from passing the centre; if no step is clear, x and y
    // stay unchanged.
    for (float moved = 0.0f; moved <= std::min(max_shift, length); moved += step) {
        const float cx = x + ux * moved, cy = y + uy * moved;
        const ScreenBox arrow{cx - half, cy - half, cx + half, cy + half};
        const bool clear = std::none_of(keep_out.begin(), keep_out.end(),
                                        [&](const ScreenBox& b) { return arrow.overlaps(b); });
        if (clear) {
            x = cx;
            y = cy;
            return;
        }
    }
}

}  // namespace render
