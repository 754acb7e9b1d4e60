/*
 * Keeps colours as four bytes per pixel and converts to and from floats on each access. Reads
 * outside the picture give clear and writes there are ignored, so painters may run over its
 * borders. Blending reads a pixel, mixes in floats and writes it back through set_pixel, so every
 * layer laid down is rounded to 8 bits again.
 */
#include "runtime/ui/PixelImage.h"

#include <algorithm>
#include <cmath>

namespace runtime {

namespace {
std::uint8_t to_byte(float f) {
    // Clamping keeps the cast in byte range, and rounding instead of cutting off takes 0.5, which
    // is 127.5 of 255, to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// A negative size becomes 0, giving an empty picture.
PixelImage::PixelImage(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      rgba_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0) {}

Color PixelImage::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    return {rgba_[i] / 255.0f, rgba_[i + 1] / 255.0f, rgba_[i + 2] / 255.0f, rgba_[i + 3] / 255.0f};
}

void PixelImage::set_pixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const std::size_t i = (static_cast<std::size_t>(y) * width_ + x) * 4;
    rgba_[i] = to_byte(c.r);
    rgba_[i + 1] = to_byte(c.g);
    rgba_[i + 2] = to_byte(c.b);
    rgba_[i + 3] = to_byte(c.a);
}

void PixelImage::blend_pixel(int x, int y, const Color& c, float coverage) {
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0.0f) return;
    const Color under = pixel(x, y);
    // Straight (not premultiplied) alpha "over".
    const float out_a = a + under.a * (1.0f - a);
    if (out_a <= 0.0f) return;
    // Each colour counts by its share of the final alpha: white at alpha 0.5 over opaque black has
    // out_a 1 and gives mid grey.
    auto mix = [&](float top, float bottom) {
        return (top * a + bottom * under.a * (1.0f - a)) / out_a;
    };
    set_pixel(x, y, {mix(c.r, under.r), mix(c.g, under.g), mix(c.b, under.b), out_a});
}

void PixelImage::fill(const Color& c) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) set_pixel(x, y, c);
}

}  // namespace runtime
