#pragma once

#include <memory>
#include <string>

#include "runtime/Resources.h"
#include "runtime/ui/PixelImage.h"

namespace runtime {

// A picture drawn by the immediate-mode GUI (crosshairs, lock markers), by
// resource path, described as a sprite is:
//   {"kind": "texture", "procedural": {"type": "badge", "shape": "circle", ...}}
class Texture {
  public:
    static constexpr const char* kind = "texture";

    std::string path;
    std::string name;
    PixelImage image;

    int width() const { return image.width(); }
    int height() const { return image.height(); }

    static std::shared_ptr<const Texture> from_file(const ResourceFile& file);
};

}  // namespace runtime
