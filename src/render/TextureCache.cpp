/*
 * Uploads a picture on its first request and returns the same texture until the entry goes unused
 * for too long. get stamps entries with the frame count that end_frame advances.
 */
#include "render/TextureCache.h"

namespace render {

TextureCache::~TextureCache() {
    for (auto& [key, e] : entries_) glDeleteTextures(1, &e.texture);
}

GLuint TextureCache::upload(const runtime::PixelImage& image) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored bottom first, as OpenGL counts them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, image.rgba().data());
    // Must follow the upload of level 0, and the mipmap filter below needs the levels it makes.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

// A hit binds nothing while a miss leaves the new texture bound, so callers must bind the result
// themselves.
GLuint TextureCache::get(const std::shared_ptr<const runtime::PixelImage>& image) {
    if (!image || image->empty()) return 0;
    auto& e = entries_[image.get()];
    if (!e.texture) {
        e.texture = upload(*image);
        // Holding the picture keeps its address, the map key, from being reused by another.
        e.keep = image;
    }
    e.used = frame_;
    return e.texture;
}

void TextureCache::end_frame(int frames) {
    ++frame_;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (frame_ - it->second.used > static_cast<std::uint64_t>(frames)) {
            glDeleteTextures(1, &it->second.texture);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace render
