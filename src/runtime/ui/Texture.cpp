/*
 * Builds an immutable, shared texture from a resource file by checking its keys and then
 * generating its pixels from the procedural description.
 */
#include "runtime/ui/Texture.h"

#include "runtime/DataError.h"
#include "runtime/ResourceFile.h"
#include "runtime/ui/ProceduralImage.h"

namespace runtime {

std::shared_ptr<const Texture> Texture::from_file(const ResourceFile& f) {
    // Stops at the first key other than these two, before any pixels are made.
    for (auto it = f.content.begin(); it != f.content.end(); ++it) {
        if (it.key() != "kind" && it.key() != "procedural")
            throw DataError(f.file, "", it.key(), "a texture has no \"" + it.key() + "\"");
    }
    auto found = f.content.find("procedural");
    if (found == f.content.end())
        throw DataError(f.file, "", "procedural", "a texture needs its \"procedural\" description");
    auto texture = std::make_shared<Texture>();
    texture->path = f.path;
    // The part after the last slash, or the whole path when there is none, since npos plus 1 is 0.
    texture->name = f.path.substr(f.path.rfind('/') + 1);
    texture->image = ProceduralImage::generate(*found, f.file);
    return texture;
}

}  // namespace runtime
