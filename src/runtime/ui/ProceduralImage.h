#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "runtime/ui/PixelImage.h"

namespace runtime {

// Pictures described in data instead of image files. Every description has
// "type" and optional "width" / "height" in pixels (1..2048, default 64);
// colours are "#RRGGBB(AA)" or [r, g, b(, a)]:
//   {"type": "solid", "color": c}
//   {"type": "gradient", "from": c, "to": c, "direction": "horizontal" | "vertical" | "radial",
//    "inner": 0..0.99 (radial only: "from" this far out, then the blend to the edge)}
//       (left to right, bottom to top, centre to edge)
//   {"type": "stripes", "colors": [c, c, ...], "stripe": pixels, "angle": degrees}
//       (angle 0: vertical bands, 90: horizontal bands)
//   {"type": "camouflage", "colors": [c, c, ...], "scale": blob pixels, "seed": n}
//   {"type": "badge", "shape": "star" | "shield" | "circle" | "chevron", "fill": c,
//    "outline": c, "outlineWidth": pixels, "background": c, "points": n (stars)}
//   {"type": "portrait", "skin": c, "hair": c, "eyes": c, "shirt": c, "background": c,
//    "hairStyle": 0 short | 1 long | 2 none}
// Edges are smoothed by 4x4 supersampling; the same description always
// gives the same pixels.
class ProceduralImage {
  public:
    // Throws DataError naming `file` and the field for a bad description.
    static PixelImage generate(const nlohmann::json& description, const std::string& file);
};

}  // namespace runtime
