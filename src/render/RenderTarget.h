#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace render {

// The offscreen picture each frame is drawn into (colour and depth, with
// optional multisampling), then copied to the window. Drawing offscreen
// keeps screenshots exact whatever covers the window.
class RenderTarget {
  public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)allocates when the size or sample count changed.
    void ensure(int width, int height, int samples);
    void bind() const;
    // Resolves into the window's framebuffer (0), scaled to its size.
    void present(int window_width, int window_height);
    // RGBA rows from the top, as image files store them.
    std::vector<std::uint8_t> read_pixels();
    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void release();
    void resolve();

    int width_ = 0, height_ = 0, samples_ = 0;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLuint resolve_fbo_ = 0, resolve_color_ = 0;
};

}  // namespace render
