#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "runtime/ui/PixelImage.h"

namespace render {

// GPU copies of the pictures the game draws (paint schemes, sprites), made
// the first time each is drawn and dropped once it has gone unused for a
// while. Keyed by the picture itself, which the resource keeps unchanged.
class TextureCache {
  public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // 0 for a missing or empty picture.
    GLuint get(const std::shared_ptr<const runtime::PixelImage>& image);
    // Forgets textures not asked for during the last `frames` calls.
    void end_frame(int frames = 600);
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry {
        GLuint texture = 0;
        std::shared_ptr<const runtime::PixelImage> keep;
        std::uint64_t used = 0;
    };
    GLuint upload(const runtime::PixelImage& image);

    std::unordered_map<const runtime::PixelImage*, Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace render
