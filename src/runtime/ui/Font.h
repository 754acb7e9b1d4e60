#pragma once

#include <memory>
#include <string>

#include "runtime/Resources.h"

namespace runtime {

// A typeface for text labels, by family and style; the window finds the
// font file (a system font, or "file" under the resource folder).
//   {"kind": "font", "family": "DejaVu Sans", "style": "Bold"}
class Font {
  public:
    static constexpr const char* kind = "font";

    std::string path;
    std::string family;
    std::string style = "Regular";
    std::string file;  // empty: found by family and style

    static std::shared_ptr<const Font> from_file(const ResourceFile& file);
};

}  // namespace runtime
