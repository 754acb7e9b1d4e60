/*
 * Builds immutable, shared sprites by generating their pixels from a procedural description, taken
 * either from a resource file or straight from code.
 */
#include "runtime/ui/Sprite.h"

#include "runtime/DataError.h"
#include "runtime/ResourceFile.h"
#include "runtime/ui/ProceduralImage.h"

namespace runtime {

std::shared_ptr<const Sprite> Sprite::from_file(const ResourceFile& f) {
    // Unknown keys are refused before anything is generated, so a misspelt key is an error and not
    // silently ignored.
    for (auto it = f.content.begin(); it != f.content.end(); ++it) {
        if (it.key() != "kind" && it.key() != "procedural")
            throw DataError(f.file, "", it.key(), "a sprite has no \"" + it.key() + "\"");
    }
    auto found = f.content.find("procedural");
    if (found == f.content.end())
        throw DataError(f.file, "", "procedural", "a sprite needs its \"procedural\" description");
    auto sprite = std::make_shared<Sprite>();
    sprite->path = f.path;
    // "ui/icons/lock" gives "lock"; without a slash, rfind's npos plus 1 wraps to 0 and the whole
    // path is the name.
    sprite->name = f.path.substr(f.path.rfind('/') + 1);
    sprite->image = ProceduralImage::generate(*found, f.file);
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::from_description(const std::string& name,
                                                       const json& procedural) {
    // The path stays empty here, and the name takes the place of the file name passed to the
    // generator.
    auto sprite = std::make_shared<Sprite>();
    sprite->name = name;
    sprite->image = ProceduralImage::generate(procedural, name);
    return sprite;
}

}  // namespace runtime
