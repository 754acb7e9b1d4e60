#pragma once

#include <optional>
#include <vector>

namespace render {

// Where marker labels and edge arrows go so they stay readable: rectangles
// in screen pixels with y running down, as the drawing lists take them.
struct ScreenBox {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;

    bool overlaps(const ScreenBox& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

class MarkerLayout {
  public:
    // A label under a marker: `full` and `shortened` are the two texts'
    // sizes (width, height in pixels), centred on x below `top`.
    struct LabelRequest {
        float x = 0.0f, top = 0.0f;
        float full_width = 0.0f, short_width = 0.0f, height = 0.0f;
    };
    struct LabelPlace {
        bool shortened = false;
        ScreenBox box;
    };

    // Starts a frame's layout: no label placed yet.
    void begin() { placed_.clear(); }

    // Places labels in the order asked (nearest target first): the full text
    // at its place if it is free, else the shortened text there, else either
    // stacked a row lower (two rows at most); nothing if all are taken.
    std::optional<LabelPlace> place_label(const LabelRequest& request);

    // The centre of an edge arrow of half size `half` moved from `at`
    // towards the screen centre until it clears every box of `keep_out`
    // (the HUD's buttons), at most `max_shift` pixels; `at` when it is clear.
    static void keep_clear(float& x, float& y, float half, float centre_x, float centre_y,
                           const std::vector<ScreenBox>& keep_out, float max_shift);

  private:
    std::vector<ScreenBox> placed_;
};

}  // namespace render
