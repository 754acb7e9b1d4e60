/*
 * Covers the two steps that turn command-line text into settings: the splitting of the argument
 * list into options and the typing of a "--set" value by its form. A refused list gives an empty
 * result and a message in `error`.
 */
#include <gtest/gtest.h>

#include "runtime/HeadlessRun.h"

namespace {

using runtime::SetType;

TEST(HeadlessRun, SetValuesAreTypedByTheirForm) {
    struct Case {
        const char* value;
        SetType type;
    };
    // Int needs the whole text to be an integer that fits: 99999999999 is beyond 32 bits and
    // becomes a Float. Trailing letters, the empty text and "nan" all fall back to String.
    for (Case c : {Case{"1", SetType::Int}, Case{"-12", SetType::Int}, Case{"0.5", SetType::Float},
                   Case{"1e3", SetType::Float}, Case{"99999999999", SetType::Float},
                   Case{"Ace", SetType::String}, Case{"", SetType::String},
                   Case{"12abc", SetType::String}, Case{"nan", SetType::String}}) {
        EXPECT_EQ(runtime::classify_set_value(c.value), c.type) << c.value;
    }
}

TEST(HeadlessRun, OptionsAreParsedAndBadOnesNamed) {
    std::string error;
    // "playername=Ace=1" splits at its first equals sign, so the value keeps the second one.
    auto o = runtime::parse_headless_options(
        {"--headless", "--scene", "1MODES_SCENE", "--set", "mode=1", "--set", "playername=Ace=1",
         "--seconds", "30", "--seed", "9", "--events", "out.jsonl"},
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->scene, "1MODES_SCENE");
    ASSERT_EQ(o->sets.size(), 2u);
    EXPECT_EQ(o->sets[1], (std::pair<std::string, std::string>{"playername", "Ace=1"}));
    EXPECT_EQ(o->seconds, 30.0);
    EXPECT_EQ(o->seed, 9u);

    for (std::vector<std::string> bad : {std::vector<std::string>{"--scene"},
                                         {"--set", "novalue"},
                                         {"--seconds", "-1"},
                                         {"--step", "0"},
                                         {"--seed", "1.5"},
                                         {"--fly"}}) {
        // The message must contain the option itself, which is the first argument in each list.
        EXPECT_FALSE(runtime::parse_headless_options(bad, error)) << bad[0];
        EXPECT_NE(error.find(bad[0]), std::string::npos) << error;
    }
}

}  // namespace
