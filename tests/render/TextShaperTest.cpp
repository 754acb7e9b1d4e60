#if SKYDUEL_HAS_WINDOW
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace render_test
#endif
