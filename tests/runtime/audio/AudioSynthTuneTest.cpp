/*
 * Generates sounds from JSON descriptions and measures the samples that come back, without an
 * engine or an audio device. Pitch is judged by counting sign changes, loudness and silence by the
 * largest sample in a window of seconds. The tests cover note tunes, mixes of timed parts,
 * filtered noise and loops that blend their end into their start. The last test feeds in faulty
 * descriptions and expects errors that carry the path of the offending field.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "runtime/DataError.h"
#include "runtime/audio/AudioSynth.h"

namespace {

using nlohmann::json;
using runtime::AudioSynth;
constexpr double kRate = AudioSynth::kRate;

std::vector<float> make(const char* description) {
    return AudioSynth::generate(json::parse(description), "Sounds/X.json");
}
// Counts sign changes between two times in seconds. Zero counts as positive, so silence adds none.
// The index starts one past `from` because each step looks back at the sample before it.
int crossings(const std::vector<float>& s, double from, double to) {
    int n = 0;
    for (auto i = static_cast<std::size_t>(from * kRate) + 1;
         i < static_cast<std::size_t>(to * kRate); ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}
// Largest absolute sample from `from` up to but not including `to`, in seconds. Nothing checks the
// range, so a window must end within the sound.
float peak(const std::vector<float>& s, double from, double to) {
    float p = 0;
    for (auto i = static_cast<std::size_t>(from * kRate); i < static_cast<std::size_t>(to * kRate);
         ++i)
        p = std::max(p, std::fabs(s[i]));
    return p;
}

TEST(AudioSynthTune, NotesPlayTheirPitchesForTheirBeatsWithRestsBetween) {
    // A4 for one beat, a rest, A5 for two beats; a beat is 0.5 s.
    auto tune = make(R"({"type": "notes", "notes": "A4 - A5:2", "beat": 0.5, "gate": 1,
                         "wave": "square", "length": 2, "attack": 0, "release": 0})");
    // Two seconds at 44100 samples a second.
    ASSERT_EQ(tune.size(), 88200u);
    EXPECT_NEAR(crossings(tune, 0.0, 0.5), 440, 4);  // 440 Hz: two crossings a cycle
    EXPECT_EQ(peak(tune, 0.55, 0.95), 0.0f);         // the rest
    // A5 is 880 Hz, and its two beats last one second: 880 * 2 = 1760 crossings.
    EXPECT_NEAR(crossings(tune, 1.0, 2.0), 1760, 8);
    // The same tune written one bar a line.
    EXPECT_EQ(tune, make(R"({"type": "notes", "notes": ["A4 -", "A5:2"], "beat": 0.5, "gate": 1,
                             "wave": "square", "length": 2, "attack": 0, "release": 0})"));
    // Sharps, flats and a chord: C4+E4+G4 keeps within the volume.
    auto chord =
        make(R"({"type": "notes", "notes": "C4+E4+G4 F#3 Bb2", "length": 1, "volume": 0.5})");
    // Three notes sound together here, so their sum has to be held to 0.5; the small margin is for
    // float rounding.
    EXPECT_LE(peak(chord, 0, 1), 0.5f + 1e-4f);
    EXPECT_GT(peak(chord, 0, 0.2), 0.2f);
}

TEST(AudioSynthTune, AMixLaysItsPartsFromTheirStartsAndRepeatsThem) {
    auto mix = make(R"({"type": "mix", "length": 1, "volume": 1, "parts": [
        {"at": 0.25, "sound": {"type": "tone", "frequency": 1000, "length": 0.1, "volume": 0.5}},
        {"at": 0.5, "repeat": 3, "every": 0.15,
         "sound": {"type": "tone", "frequency": 2000, "length": 0.05, "volume": 0.25}}]})");
    ASSERT_EQ(mix.size(), 44100u);
    EXPECT_EQ(peak(mix, 0.0, 0.24), 0.0f);
    EXPECT_NEAR(peak(mix, 0.26, 0.34), 0.5f, 0.01f);
    // Repeats start 0.15 s apart and last 0.05 s, so each is followed by 0.1 s of silence. The
    // windows keep 0.01 s clear of the edges.
    for (double at : {0.5, 0.65, 0.8}) {
        EXPECT_NEAR(peak(mix, at + 0.01, at + 0.04), 0.25f, 0.01f) << at;
        EXPECT_EQ(peak(mix, at + 0.06, at + 0.09), 0.0f) << at;
    }
}

TEST(AudioSynthTune, FilteredNoiseIsDarkerAndKeepsItsPeaksNearItsVolume) {
    auto white = make(R"({"type": "noise", "length": 1, "volume": 0.6})");
    auto dark = make(R"({"type": "noise", "length": 1, "volume": 0.6, "filter": 300})");
    // Fewer sign changes mean less high-frequency content, so the count stands in for brightness.
    EXPECT_LT(crossings(dark, 0, 1), crossings(white, 0, 1) / 10);  // 300 Hz and 22 kHz
    EXPECT_GT(peak(dark, 0, 1), 0.3f);
    // Filtered peaks may pass the volume of 0.6 but not full scale.
    EXPECT_LE(peak(dark, 0, 1), 1.0f);
}

TEST(AudioSynthTune, ACrossfadedMixLoopsWithoutAClick) {
    // A note that runs past the end of the loop comes round into its start.
    auto loop = make(R"({"type": "mix", "length": 1, "volume": 1, "crossfade": 0.2, "parts": [
        {"at": 0.9, "sound": {"type": "tone", "frequency": 200, "length": 0.25, "volume": 0.5,
                              "attack": 0, "release": 0}}]})");
    ASSERT_EQ(loop.size(), 44100u);
    EXPECT_GT(peak(loop, 0.0, 0.1), 0.2f);    // the part's last 0.15 s, fading in
    EXPECT_EQ(peak(loop, 0.16, 0.85), 0.0f);  // nothing between
    // When looped, the last sample is followed by the first. A 200 Hz sine at half volume moves at
    // most about 0.5 * 2 * pi * 200 / 44100 = 0.014 a sample, so a larger jump than 0.05 would be
    // a break.
    EXPECT_LT(std::fabs(loop.back() - loop.front()), 0.05f);
}

TEST(AudioSynthTune, BadTunesAndMixesNameTheField) {
    // Each description is paired with the field its error has to name. Faults inside a mix carry
    // the index of the part as well.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "notes", "notes": "H4"})", "synth.notes"},
        {R"({"type": "notes", "notes": "A4:0"})", "synth.notes"},
        {R"({"type": "notes", "notes": "A4:x"})", "synth.notes"},
        {R"({"type": "notes", "notes": "A4+"})", "synth.notes"},
        {R"({"type": "notes", "beat": 0})", "synth.beat"},
        {R"({"type": "notes", "notes": ["A4", 3]})", "synth.notes"},
        {R"({"type": "mix"})", "synth.parts"},
        {R"({"type": "mix", "parts": [{"at": 0}]})", "synth.parts[0].sound"},
        {R"({"type": "mix", "parts": [{"sound": {"type": "bell"}}]})", "synth.parts[0].sound.type"},
        {R"({"type": "mix", "parts": [{"sound": {"type": "tone"}, "repeat": 2}]})",
         "synth.parts[0].every"},
        {R"({"type": "mix", "parts": [{"sound": {"type": "tone"}, "loud": 1}]})",
         "synth.parts[0].loud"},
    };
    for (const auto& [description, field] : cases) {
        try {
            make(description);
            // Reached when nothing was thrown, which would otherwise let the case pass unnoticed.
            ADD_FAILURE() << description;
        } catch (const runtime::DataError& e) {
            EXPECT_EQ(e.field(), field) << description << ": " << e.what();
        }
    }
    // Mixes inside mixes stop at four deep.
    std::string deep = R"({"type": "tone"})";
    // Wraps the tone in five mixes, one more than the limit.
    for (int i = 0; i < 5; ++i) deep = R"({"type": "mix", "parts": [{"sound": )" + deep + "}]}";
    EXPECT_THROW(make(deep.c_str()), runtime::DataError);
}

}  // namespace
