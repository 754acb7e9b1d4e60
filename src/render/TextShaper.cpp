/*
 * Turns UTF-8 text into lines that can be drawn left to right. Text is split at newlines, decoded
 * to one element per character, and analysed and shaped by Paragraph's constructor; wrap then
 * picks line ends and visual reorders each line and encodes it again. The order matters: widths
 * are measured on the shaped letters, and lines are cut in reading order before anything is
 * reversed. Nothing is kept between calls.
 */
#include "render/TextShaper.h"

#include <fribidi.h>

#include <algorithm>
#include <limits>

namespace render {

namespace {

// Malformed input gives U+FFFD instead of an error, so the result has at most one character per
// input byte.
std::u32string decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i++]);
        // The lead byte tells how many continuation bytes follow; -1 marks a continuation byte
        // with no lead before it.
        int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for one, two or three extra
        // bytes. E2 82 AC starts with 2, becomes 0x82 and then 0x20AC, the euro sign.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool bad = false;
        for (int k = 0; k < extra; ++k) {
            // The offending byte is not consumed, so it is read again as the start of the next
            // character: C3 41 gives U+FFFD and then A.
            if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
        }
        out.push_back(bad || cp > 0x10FFFF ? 0xFFFD : cp);
    }
    return out;
}

// Appends one character as one to four bytes, the reverse of decode: U+05D0 becomes D7 90.
void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// What FriBidi leaves that a font must not draw: the filler behind a
// ligature and the directional marks and controls.
bool invisible(char32_t c) {
    // Asked by both wrap and visual, so a character that is left out of the output also takes no
    // width when lines are measured.
    return c == 0xFEFF || c == 0x200E || c == 0x200F || c == 0x061C ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Hangul syllables, from 0xAC00 on, lie outside these ranges, so Korean text breaks at its spaces.
bool breaks_anywhere(char32_t c) {  // Chinese and Japanese text has no spaces
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

constexpr FriBidiFlags kFlags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;

// One paragraph after the bidirectional analysis and shaping, still in
// logical order.
struct Paragraph {
    std::u32string text;
    // One type and one level per character of text, at the same index. Shaping keeps the length,
    // with filler behind a ligature, so a range found in text is valid in all three. Levels stay
    // empty for plain text.
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiLevel> levels;
    // FRIBIDI_PAR_ON leaves the direction to the first strong letter. The analysis overwrites it
    // with the result, which each wrapped line then uses, even one that starts with a Latin word.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    bool plain = false;  // left to right only: nothing to reorder

    explicit Paragraph(std::u32string logical) : text(std::move(logical)) {
        const auto n = static_cast<FriBidiStrIndex>(text.size());
        static_assert(sizeof(FriBidiChar) == sizeof(char32_t));
        // Points into text itself, so shaping rewrites the characters in place.
        auto* chars = reinterpret_cast<FriBidiChar*>(text.data());
        types.resize(text.size());
        fribidi_get_bidi_types(chars, n, types.data());
        // Saves the whole analysis for text with no right-to-left or Arabic characters and no
        // directional controls; an empty paragraph counts as plain too.
        plain = std::none_of(types.begin(), types.end(), [](FriBidiCharType t) {
            return FRIBIDI_IS_RTL(t) || FRIBIDI_IS_ARABIC(t) || FRIBIDI_IS_EXPLICIT(t) ||
                   FRIBIDI_IS_ISOLATE(t);
        });
        if (plain || n == 0) return;
        std::vector<FriBidiBracketType> brackets(text.size());
        fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
        levels.resize(text.size());
        if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction,
                                                 levels.data())) {
            plain = true;  // out of memory: draw the text as it is
            return;
        }
        // Joining needs the levels found above, and shaping needs the joining result, so these
        // four calls must keep their order.
        std::vector<FriBidiArabicProp> joining(text.size());
        fribidi_get_joining_types(chars, n, joining.data());
        fribidi_join_arabic(types.data(), n, levels.data(), joining.data());
        fribidi_shape(kFlags, levels.data(), n, joining.data(), chars);
    }

    // Characters [from, to) in visual order, as UTF-8.
    std::string visual(std::size_t from, std::size_t to) const {
        std::u32string line = text.substr(from, to - from);
        if (!plain && !line.empty()) {
            std::vector<FriBidiCharType> t(types.begin() + static_cast<std::ptrdiff_t>(from),
                                           types.begin() + static_cast<std::ptrdiff_t>(to));
            std::vector<FriBidiLevel> l(levels.begin() + static_cast<std::ptrdiff_t>(from),
                                        levels.begin() + static_cast<std::ptrdiff_t>(to));
            // 0 means FriBidi could not reorder (out of memory); the line is
            // then drawn in its logical order rather than not at all.
            std::u32string reordered = line;
            if (fribidi_reorder_line(
                    kFlags, t.data(), static_cast<FriBidiStrIndex>(line.size()), 0, direction,
                    l.data(), reinterpret_cast<FriBidiChar*>(reordered.data()), nullptr) != 0)
                line = std::move(reordered);
        }
        std::string out;
        out.reserve(line.size());
        for (char32_t c : line)
            if (!invisible(c)) encode(c, out);
        return out;
    }
};

// Where the paragraph's lines end: greedy, breaking after the last space
// that fits (the spaces at a break are dropped), else before the first
// character that does not fit.
std::vector<std::pair<std::size_t, std::size_t>> wrap(const std::u32string& text, float max_width,
                                                      const TextShaper::Advance& advance) {
    std::vector<std::pair<std::size_t, std::size_t>> lines;
    std::size_t start = 0;
    const std::size_t n = text.size();
    while (start < n) {
        float width = 0.0f;
        std::size_t end = start, last_break = std::string::npos;
        while (end < n) {
            const char32_t c = text[end];
            const float w = invisible(c) ? 0.0f : advance(c);
            // A space does not end a line even when it passes the edge, since trailing spaces are
            // cut below. The test end > start lets at least one character onto each line, without
            // which a very narrow width would loop forever.
            if (c != U' ' && width + w > max_width && end > start) break;
            width += w;
            ++end;
            if (c == U' ' || breaks_anywhere(c)) last_break = end;
        }
        // Goes back to the last break unless the rest of the text fitted. With a width of 4 and
        // advances of 1, "ab cd" stops at d, returns to index 3 and yields [0, 2) and then [3, 5).
        if (end < n && last_break != std::string::npos && last_break > start) end = last_break;
        std::size_t stop = end;
        while (stop > start && text[stop - 1] == U' ') --stop;
        lines.emplace_back(start, stop);
        start = end;
        while (start < n && text[start] == U' ') ++start;
    }
    // An empty paragraph still gives one empty line, so blank lines in the text keep their place.
    if (lines.empty()) lines.emplace_back(0, 0);
    return lines;
}

// Calls per at least once, for empty text as well; text ending in a newline gives a last, empty
// paragraph.
template <class PerParagraph>
void each_paragraph(std::string_view utf8, PerParagraph&& per) {
    std::size_t start = 0;
    while (true) {
        const std::size_t nl = utf8.find('\n', start);
        per(utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) return;
        start = nl + 1;
    }
}

bool ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string TextShaper::shape(std::string_view utf8) {
    // ASCII has no letters to join or reorder, so it is returned as it is, newlines included.
    if (ascii(utf8)) return std::string(utf8);
    std::string out;
    bool first = true;
    each_paragraph(utf8, [&](std::string_view text) {
        if (!first) out.push_back('\n');
        first = false;
        Paragraph p(decode(text));
        out += p.visual(0, p.text.size());
    });
    return out;
}

std::vector<std::string> TextShaper::lines(std::string_view utf8, float max_width,
                                           const Advance& advance) {
    std::vector<std::string> out;
    each_paragraph(utf8, [&](std::string_view text) {
        Paragraph p(decode(text));
        // The offsets from wrap refer to the shaped text, so they can go straight to visual on the
        // same paragraph.
        for (auto [from, to] : wrap(p.text, max_width, advance)) out.push_back(p.visual(from, to));
    });
    return out;
}

}  // namespace render
