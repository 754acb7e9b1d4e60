#pragma once

#include <string>
#include <string_view>

namespace render {

// Prepares a text for a font renderer that draws glyphs left to right one by
// one: Arabic letters take their joined forms (initial, medial, final,
// isolated, and the lam-alef ligatures); a line whose first letter is
// Arabic is laid out right to left with runs of Latin letters and digits
// kept in reading order, and Arabic words inside a left-to-right line read
// right to left in place. Text without Arabic comes back unchanged.
class TextShaper {
  public:
    static std::string shape(std::string_view utf8);
};

}  // namespace render
