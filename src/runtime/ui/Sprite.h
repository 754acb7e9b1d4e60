#pragma once

#include <memory>
#include <string>

#include "runtime/Resources.h"
#include "runtime/ui/PixelImage.h"

namespace runtime {

// A picture for interface images, by resource path. Its pixels come from a
// procedural description (see ProceduralImage):
//   {"kind": "sprite", "procedural": {"type": "gradient", "from": "#112233",
//                                     "to": "#445566", "width": 64, "height": 64}}
class Sprite {
  public:
    static constexpr const char* kind = "sprite";

    std::string path;
    std::string name;  // the last part of the path
    PixelImage image;

    int width() const { return image.width(); }
    int height() const { return image.height(); }

    static std::shared_ptr<const Sprite> from_file(const ResourceFile& file);
    // A sprite made in code, from a description.
    static std::shared_ptr<const Sprite> from_description(const std::string& name,
                                                          const json& procedural);
};

}  // namespace runtime
