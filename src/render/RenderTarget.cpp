/*
 * Keeps one framebuffer to draw into and, when multisampling is on, a second single-sample one
 * that its colour is resolved into. A frame runs ensure(), bind(), the drawing, then present() or
 * read_pixels(), which both resolve first and read from whichever framebuffer holds single
 * samples. All of it, the destructor included, needs the GL context to be current.
 */
#include "render/RenderTarget.h"

#include <algorithm>
#include <stdexcept>

namespace render {

RenderTarget::~RenderTarget() {
    release();
}

void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (resolve_fbo_) glDeleteFramebuffers(1, &resolve_fbo_);
    if (resolve_color_) glDeleteRenderbuffers(1, &resolve_color_);
    // Zeroed names mark the target as unallocated, which makes a second release() harmless and
    // forces ensure() to build again.
    fbo_ = color_ = depth_ = resolve_fbo_ = resolve_color_ = 0;
}

void RenderTarget::ensure(int width, int height, int samples) {
    // A zero or negative size becomes 1, as an empty attachment would leave the framebuffer
    // incomplete. The clamped size is what gets stored, so repeated calls with 0 do not
    // reallocate.
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (fbo_ && width == width_ && height == height_ && samples == samples_) return;
    release();
    width_ = width;
    height_ = height;
    samples_ = samples;
    auto storage = [&](GLuint rb, GLenum format, int n) {
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (n > 0) {
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, width, height);
        } else {
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        }
    };
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_);
    storage(color_, GL_RGBA8, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glGenRenderbuffers(1, &depth_);
    // Depth must have the same sample count as colour, or the framebuffer is incomplete.
    storage(depth_, GL_DEPTH_COMPONENT24, samples);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the offscreen picture cannot be made at this size");
    // The resolve target has colour only, since depth is never copied out of the drawing
    // framebuffer.
    if (samples > 0) {
        glGenFramebuffers(1, &resolve_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
        glGenRenderbuffers(1, &resolve_color_);
        storage(resolve_color_, GL_RGBA8, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolve_color_);
    }
    // The window's framebuffer is left bound, so bind() has to follow before drawing into the
    // target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void RenderTarget::resolve() {
    // Without multisampling there is nothing to resolve, and the callers read fbo_ directly.
    if (!resolve_fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
    // A multisampled source can only be blitted at equal size, so this step never scales;
    // present() does that from the resolved copy.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
}

void RenderTarget::present(int window_width, int window_height) {
    resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_ ? resolve_fbo_ : fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool same = window_width == width_ && window_height == height_;
    // Equal sizes copy pixel for pixel; otherwise linear filtering smooths the scaling.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, window_width, window_height, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> RenderTarget::read_pixels() {
    // Pixels cannot be read from a multisampled framebuffer, so the resolved copy must be brought
    // up to date first.
    resolve();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve_fbo_ ? resolve_fbo_ : fbo_);
    std::vector<std::uint8_t> bottom_up(static_cast<std::size_t>(width_) * height_ * 4);
    // An alignment of 1 rules out padding between rows, so the data fits the buffer exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The picture is opaque whatever blending did to its alpha.
    for (std::size_t i = 3; i < bottom_up.size(); i += 4) bottom_up[i] = 255;
    std::vector<std::uint8_t> top_down(bottom_up.size());
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // GL returns the bottom row first. With a height of 3, row 0 goes to row 2, row 1 stays and
    // row 2 goes to row 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    top_down.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
    return top_down;
}

}  // namespace render
