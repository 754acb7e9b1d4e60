#pragma once

#include <cstdint>
#include <vector>

#include "runtime/math/Color.h"

namespace runtime {

// An RGBA8 picture in memory, row 0 at the bottom (as the screen and GPU
// textures count rows). The renderer uploads it; tests read pixels back.
class PixelImage {
  public:
    PixelImage() = default;
    PixelImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // width * height * 4 bytes, row by row from the bottom.
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }

    Color pixel(int x, int y) const;
    void set_pixel(int x, int y, const Color& c);
    // Lays `c` over the pixel with `coverage` (0..1) times its alpha.
    void blend_pixel(int x, int y, const Color& c, float coverage = 1.0f);
    void fill(const Color& c);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> rgba_;
};

}  // namespace runtime
