#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace render {

// Prepares text for a font renderer that draws glyphs left to right one by
// one, with GNU FriBidi: each paragraph (a line of the text) is run through
// the Unicode bidirectional algorithm, Arabic letters take their joined
// presentation forms and mandatory ligatures, mirrored brackets turn, and
// the characters come out in visual order. A paragraph takes its direction
// from its first strong letter, so an Arabic sentence with Latin words and
// numbers reads right to left with those words and numbers kept readable.
class TextShaper {
  public:
    // The advance of one character at the size it is drawn.
    using Advance = std::function<float(char32_t)>;

    // Every paragraph shaped and in visual order, still one per line.
    static std::string shape(std::string_view utf8);

    // The lines to draw, top to bottom: each paragraph is shaped, broken
    // into lines no wider than `max_width` (at spaces, or anywhere in a word
    // too long for a line and between Chinese characters), and each line is
    // put in visual order on its own, so a wrapped right-to-left sentence
    // starts on the first line.
    static std::vector<std::string> lines(std::string_view utf8, float max_width,
                                          const Advance& advance);
};

}  // namespace render
