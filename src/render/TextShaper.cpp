#include "render/TextShaper.h"

#include <algorithm>
#include <vector>

namespace render {

namespace {

// Presentation forms of U+0621..U+064A: isolated, final, initial, medial
// (0 where a letter has no such form: it joins only to the letter before).
struct Forms {
    char32_t isolated, final_, initial, medial;
};
const Forms kForms[] = {
    {0xFE80, 0, 0, 0},                 // 0621 hamza (joins nothing)
    {0xFE81, 0xFE82, 0, 0},            // 0622
    {0xFE83, 0xFE84, 0, 0},            // 0623
    {0xFE85, 0xFE86, 0, 0},            // 0624
    {0xFE87, 0xFE88, 0, 0},            // 0625
    {0xFE89, 0xFE8A, 0xFE8B, 0xFE8C},  // 0626
    {0xFE8D, 0xFE8E, 0, 0},            // 0627 alef
    {0xFE8F, 0xFE90, 0xFE91, 0xFE92},  // 0628
    {0xFE93, 0xFE94, 0, 0},            // 0629
    {0xFE95, 0xFE96, 0xFE97, 0xFE98},  // 062A
    {0xFE99, 0xFE9A, 0xFE9B, 0xFE9C},  // 062B
    {0xFE9D, 0xFE9E, 0xFE9F, 0xFEA0},  // 062C
    {0xFEA1, 0xFEA2, 0xFEA3, 0xFEA4},  // 062D
    {0xFEA5, 0xFEA6, 0xFEA7, 0xFEA8},  // 062E
    {0xFEA9, 0xFEAA, 0, 0},            // 062F
    {0xFEAB, 0xFEAC, 0, 0},            // 0630
    {0xFEAD, 0xFEAE, 0, 0},            // 0631
    {0xFEAF, 0xFEB0, 0, 0},            // 0632
    {0xFEB1, 0xFEB2, 0xFEB3, 0xFEB4},  // 0633
    {0xFEB5, 0xFEB6, 0xFEB7, 0xFEB8},  // 0634
    {0xFEB9, 0xFEBA, 0xFEBB, 0xFEBC},  // 0635
    {0xFEBD, 0xFEBE, 0xFEBF, 0xFEC0},  // 0636
    {0xFEC1, 0xFEC2, 0xFEC3, 0xFEC4},  // 0637
    {0xFEC5, 0xFEC6, 0xFEC7, 0xFEC8},  // 0638
    {0xFEC9, 0xFECA, 0xFECB, 0xFECC},  // 0639
    {0xFECD, 0xFECE, 0xFECF, 0xFED0},  // 063A
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},                      // 063B..063F
    {0x0640, 0x0640, 0x0640, 0x0640},  // 0640 tatweel
    {0xFED1, 0xFED2, 0xFED3, 0xFED4},  // 0641
    {0xFED5, 0xFED6, 0xFED7, 0xFED8},  // 0642
    {0xFED9, 0xFEDA, 0xFEDB, 0xFEDC},  // 0643
    {0xFEDD, 0xFEDE, 0xFEDF, 0xFEE0},  // 0644 lam
    {0xFEE1, 0xFEE2, 0xFEE3, 0xFEE4},  // 0645
    {0xFEE5, 0xFEE6, 0xFEE7, 0xFEE8},  // 0646
    {0xFEE9, 0xFEEA, 0xFEEB, 0xFEEC},  // 0647
    {0xFEED, 0xFEEE, 0, 0},            // 0648
    {0xFEEF, 0xFEF0, 0, 0},            // 0649
    {0xFEF1, 0xFEF2, 0xFEF3, 0xFEF4},  // 064A
};

const Forms* forms_of(char32_t c) {
    if (c < 0x0621 || c > 0x064A) return nullptr;
    const Forms& f = kForms[c - 0x0621];
    return f.isolated ? &f : nullptr;
}
bool transparent(char32_t c) {
    return (c >= 0x064B && c <= 0x065F) || c == 0x0670;
}
bool joins_before(char32_t c) {  // can connect to the letter before it
    const Forms* f = forms_of(c);
    return f && f->final_;
}
bool joins_after(char32_t c) {  // can connect to the letter after it
    const Forms* f = forms_of(c);
    return f && f->initial;
}
bool arabic(char32_t c) {
    return (c >= 0x0600 && c <= 0x06FF) || (c >= 0xFB50 && c <= 0xFEFF);
}
bool left_to_right(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0x00C0 && c <= 0x024F) || (c >= 0x2E80 && c <= 0xFAFF);
}

std::u32string decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i++]);
        int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            continue;
        }
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool bad = false;
        for (int k = 0; k < extra; ++k) {
            if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
                bad = true;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
        }
        out.push_back(bad ? 0xFFFD : cp);
    }
    return out;
}

std::string encode(const std::u32string& s) {
    std::string out;
    for (char32_t c : s) {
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
    return out;
}

std::u32string join_letters(const std::u32string& in) {
    std::u32string out;
    auto neighbour = [&](std::size_t i, int step) -> char32_t {
        for (long j = static_cast<long>(i) + step; j >= 0 && j < static_cast<long>(in.size());
             j += step) {
            if (!transparent(in[static_cast<std::size_t>(j)]))
                return in[static_cast<std::size_t>(j)];
        }
        return 0;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t c = in[i];
        const Forms* f = forms_of(c);
        if (!f) {
            out.push_back(c);
            continue;
        }
        bool prev = joins_after(neighbour(i, -1)) && joins_before(c);
        // Lam followed by an alef becomes one ligature.
        if (c == 0x0644) {
            char32_t next = neighbour(i, 1);
            char32_t lig = next == 0x0622   ? 0xFEF5
                           : next == 0x0623 ? 0xFEF7
                           : next == 0x0625 ? 0xFEF9
                           : next == 0x0627 ? 0xFEFB
                                            : 0;
            if (lig) {
                out.push_back(prev ? lig + 1 : lig);
                std::size_t j = i + 1;
                while (j < in.size() && transparent(in[j])) out.push_back(in[j++]);
                i = j;  // the alef is part of the ligature
                continue;
            }
        }
        bool next = joins_after(c) && joins_before(neighbour(i, 1));
        char32_t shaped = prev && next ? f->medial
                          : prev       ? f->final_
                          : next       ? f->initial
                                       : f->isolated;
        out.push_back(shaped ? shaped : f->isolated);
    }
    return out;
}

char32_t mirrored(char32_t c) {
    switch (c) {
        case '(':
            return ')';
        case ')':
            return '(';
        case '[':
            return ']';
        case ']':
            return '[';
        case '{':
            return '}';
        case '}':
            return '{';
        case '<':
            return '>';
        case '>':
            return '<';
        default:
            return c;
    }
}

// Right to left: reverse the line, then turn each left-to-right run back.
std::u32string visual_order(const std::u32string& line) {
    std::u32string out(line.rbegin(), line.rend());
    for (char32_t& c : out) c = mirrored(c);
    std::size_t i = 0;
    while (i < out.size()) {
        if (!left_to_right(out[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        // A run also holds the spaces and marks between its letters.
        while (j < out.size() &&
               (left_to_right(out[j]) || ((out[j] == ' ' || out[j] == '.' || out[j] == ',' ||
                                           out[j] == ':' || out[j] == '-') &&
                                          j + 1 < out.size() && left_to_right(out[j + 1]))))
            ++j;
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i),
                     out.begin() + static_cast<std::ptrdiff_t>(j));
        i = j;
    }
    return out;
}

// Left to right with Arabic inside: each run of Arabic words reads right
// to left in place.
std::u32string arabic_runs_reversed(const std::u32string& line) {
    std::u32string out = line;
    std::size_t i = 0;
    while (i < out.size()) {
        if (!arabic(out[i])) {
            ++i;
            continue;
        }
        std::size_t j = i, last = i;
        while (j < out.size() && !left_to_right(out[j])) {
            if (arabic(out[j])) last = j;
            ++j;
        }
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(i),
                     out.begin() + static_cast<std::ptrdiff_t>(last + 1));
        i = last + 1;
    }
    return out;
}

}  // namespace

std::string TextShaper::shape(std::string_view utf8) {
    bool any = false;
    for (unsigned char c : utf8) any = any || c == 0xD8 || c == 0xD9 || c == 0xDA || c == 0xDB;
    if (!any) return std::string(utf8);
    std::u32string text = decode(utf8);
    if (std::none_of(text.begin(), text.end(), arabic)) return std::string(utf8);
    std::u32string joined = join_letters(text);
    std::u32string out;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t nl = joined.find(U'\n', start);
        std::u32string line =
            joined.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        // The first letter that has a direction sets the line's.
        auto strong = std::find_if(line.begin(), line.end(),
                                   [](char32_t c) { return arabic(c) || left_to_right(c); });
        if (strong != line.end() && arabic(*strong)) {
            out += visual_order(line);
        } else {
            out += arabic_runs_reversed(line);
        }
        if (nl == std::u32string::npos) break;
        out.push_back(U'\n');
        start = nl + 1;
    }
    return encode(out);
}

}  // namespace render
