#if SKYDUEL_HAS_WINDOW
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "render/TextShaper.h"

namespace render_test {
namespace {

struct Case {
    const char* name;
    const char* in;
    const char* out;
};

// Arabic letters: ب beh, ل lam, ا alef, م meem, ر reh.
const Case kCases[] = {
    {"latin unchanged", "Change View 12", "Change View 12"},
    {"chinese unchanged", "空中决斗", "空中决斗"},
    // beh alone, and beh-beh-beh: initial, medial, final (then read right to left).
    {"isolated", "\u0628", "\uFE8F"},
    {"joined and reversed", "\u0628\u0628\u0628", "\uFE90\uFE92\uFE91"},
    // Reh joins only to the letter before it: beh-reh-beh is initial beh,
    // final reh, isolated beh.
    {"right joining letter", "\u0628\u0631\u0628", "\uFE8F\uFEAE\uFE91"},
    // Lam then alef is one ligature.
    {"lam alef", "\u0644\u0627", "\uFEFB"},
    {"lam alef after a letter", "\u0628\u0644\u0627", "\uFEFC\uFE91"},
    // An Arabic line keeps its Latin words and digits in reading order.
    {"latin inside arabic", "\u0628 F16", "F16 \uFE8F"},
    // A Latin line keeps Arabic words in place, each reading right to left.
    {"arabic inside latin", "go \u0628\u0628 now", "go \uFE90\uFE91 now"},
    {"mirrored brackets", "\u0628(1)", "(1)\uFE8F"},
};

class TextShaperCases : public ::testing::TestWithParam<Case> {};

TEST_P(TextShaperCases, ShapesAndOrders) {
    EXPECT_EQ(render::TextShaper::shape(GetParam().in), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextShaperCases, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

TEST(TextShaper, LinesAreShapedOneByOne) {
    EXPECT_EQ(render::TextShaper::shape("\u0628\u0628\nab"), "\uFE90\uFE91\nab");
}

// "السرعة 120 كم/س for F-16" (speed 120 km/h for F-16): an Arabic sentence
// with a number, a unit and a Latin name. It reads right to left: the first
// word at the right end, the Latin words at the left end keeping their own
// order, the digits left to right; every letter in its joined form.
TEST(TextShaper, MixedArabicLatinAndDigitsInVisualOrder) {
    const std::string logical =
        "\u0627\u0644\u0633\u0631\u0639\u0629 120 \u0643\u0645/\u0633 for F-16";
    const std::string visual =
        "for F-16 "
        "\uFEB1/\uFEE2\uFEDB "                   // seen alone, meem final, kaf initial
        "120 "                                   // digits stay left to right
        "\uFE94\uFECB\uFEAE\uFEB4\uFEDF\uFE8D";  // teh marbuta .. alef, right to left
    EXPECT_EQ(render::TextShaper::shape(logical), visual);
}

// Every character is 10 wide: a line holds ten.
float ten(char32_t) {
    return 10.0f;
}

TEST(TextShaper, WrapsBeforeOrderingSoARightToLeftSentenceStartsOnTheFirstLine) {
    // Three Arabic words of four letters (beh beh beh beh), each its own line
    // at a width of six characters; the first word is on the first line.
    const std::string word1 = "\u0628\u0628\u0628\u0628";
    const std::string word2 = "\u0645\u0645\u0645\u0645";
    const std::string word3 = "\u0633\u0633\u0633\u0633";
    auto lines = render::TextShaper::lines(word1 + " " + word2 + " " + word3, 60.0f, ten);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], render::TextShaper::shape(word1));
    EXPECT_EQ(lines[1], render::TextShaper::shape(word2));
    EXPECT_EQ(lines[2], render::TextShaper::shape(word3));
    EXPECT_EQ(lines[0], "\uFE90\uFE92\uFE92\uFE91");
}

TEST(TextShaper, WrapsLatinAtSpacesAndChineseAnywhere) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"fire the rockets", 100.0f, {"fire the", "rockets"}},
        {"afterburner", 50.0f, {"after", "burne", "r"}},  // too long for any line
        {"\u53d1\u5c04\u706b\u7bad", 20.0f, {"\u53d1\u5c04", "\u706b\u7bad"}},
        {"a\n\nb", 100.0f, {"a", "", "b"}},
        {"no wrap at all", std::numeric_limits<float>::infinity(), {"no wrap at all"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::TextShaper::lines(c.text, c.width, ten), c.lines) << c.text;
}

TEST(TextShaper, DrawsNoMarksOrLigatureFillers) {
    // A right-to-left mark and a lam-alef (whose second half FriBidi leaves
    // as a filler) come out as the ligature alone.
    EXPECT_EQ(render::TextShaper::shape("\u200F\u0644\u0627"), "\uFEFB");
}

}  // namespace
}  // namespace render_test
#endif
