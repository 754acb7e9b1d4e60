/*
 * Checks sound playback inside a running engine, the sounds made from descriptions and the clips
 * read from WAV files. The playback tests step the engine by fixed frames and compare clip
 * positions, voices and gains with values worked out from the frame count. Synthesized sounds are
 * judged by sign changes and by their average level over sample ranges. The loading test writes
 * its own WAV and JSON files before starting the engine, then loads them as resources by path.
 */
#include <cmath>
#include <cstdint>
#include <fstream>

#include "runtime/DataError.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioSynth.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

// The fixed step for the playback tests: 30 frames make half a second.
constexpr float kFrame = 1.0f / 60.0f;

// A 440 Hz clip built in memory, so the playback tests need no sound files. Its length follows
// from the sample count and the rate.
std::shared_ptr<const AudioClip> tone(double seconds) {
    auto samples =
        AudioSynth::generate({{"type", "tone"}, {"frequency", 440}, {"length", seconds}}, "test");
    return std::make_shared<AudioClip>("tone", std::move(samples), AudioSynth::kRate);
}

// Plays its clip and waits the clip's length, noting what it sees.
class Narrator : public Component {
  public:
    static constexpr const char* type_name = "Test::Narrator";
    static void describe(TypeBuilder<Narrator>&) {}
    // Has to be set before the first frame, because the routine begun in `onStart` plays it and
    // reads its length.
    std::shared_ptr<const AudioClip> line;
    // One entry for each update: the frame number and whether the source was playing then.
    std::vector<std::pair<std::uint64_t, bool>> playing_by_frame;
    // Stays zero until the wait is over, which lets the test tell a routine that finished from one
    // that did not.
    std::uint64_t resumed_frame = 0;
    double resumed_at = 0.0;
    double started_at = 0.0;

    void onStart() override { start_routine(speak()); }
    void onUpdate() override {
        playing_by_frame.emplace_back(Time::frame_count(),
                                      get_component<AudioSource>()->is_playing());
    }
    // Runs as a coroutine: it starts the clip and notes the time, is suspended for the clip's
    // length, and records the frame, the time and the playing state when it resumes.
    Routine speak() {
        auto* source = get_component<AudioSource>();
        source->play_one_shot(line);
        started_at = Time::time();
        co_await wait_seconds(line->length());
        resumed_frame = Time::frame_count();
        resumed_at = Time::time();
        still_playing = source->is_playing();
    }
    // Begins as true, so the test sees false only if the routine got to its last line.
    bool still_playing = true;
};

class AudioTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Makes the test's own component known to the registry before a test calls `start()`.
        registry.add<Narrator>();
    }
};

TEST_F(AudioTest, AClipsLengthDrivesAWait) {
    start();
    GameObject& o = engine->create_object("Tutorial");
    o.add_component<AudioSource>();
    auto* narrator = o.add_component<Narrator>();
    narrator->line = tone(0.5);
    EXPECT_DOUBLE_EQ(narrator->line->length(), 0.5);
    // 45 frames are 0.75 s, enough for the 0.5 s wait to finish and for some silent frames to be
    // recorded after it.
    engine->run_frames(45, kFrame);
    ASSERT_GT(narrator->resumed_frame, 0u);
    EXPECT_GE(narrator->resumed_at - narrator->started_at, 0.5 - 1e-9);
    // The wait may end on the first frame at or after 0.5 s, but not a whole frame late. The small
    // tolerances absorb rounding in the summed frame times.
    EXPECT_LT(narrator->resumed_at - narrator->started_at, 0.5 + kFrame - 1e-6);
    EXPECT_FALSE(narrator->still_playing);  // the clip ended as the wait did
    for (const auto& [frame, playing] : narrator->playing_by_frame) {
        // The frame of the resumption itself belongs to the silent side, so sound and wait have to
        // end in the same frame.
        if (frame < narrator->resumed_frame) {
            EXPECT_TRUE(playing) << frame;
        } else {
            EXPECT_FALSE(playing) << frame;
        }
    }
}

TEST_F(AudioTest, TheMasterVolumeScalesEverySource) {
    start();
    auto clip = tone(1.0);
    auto* music = engine->create_object("Music").add_component<AudioSource>();
    auto* effects = engine->create_object("Effects").add_component<AudioSource>();
    music->clip = Resource<AudioClip>("Music", clip);
    music->loop = true;
    effects->volume = 0.4f;
    music->play();
    // The one-shot's own scale multiplies the source's volume: 0.4 * 0.5 = 0.2 before the master
    // volume is applied.
    effects->play_one_shot(clip, 0.5f);
    auto& audio = engine->service<AudioSystem>();
    AudioListener::set_volume(0.5f);
    // Asks the system afresh at each call, so a volume change shows without stepping a frame. The
    // expected lists rely on the music coming before the effect.
    auto gains = [&] {
        std::vector<float> g;
        for (const auto& p : audio.playing()) g.push_back(p.gain);
        return g;
    };
    // Music is 1 * 0.5 and the effect is 0.4 * 0.5 * 0.5 = 0.1.
    EXPECT_EQ(gains(), (std::vector<float>{0.5f, 0.1f}));
    AudioListener::set_volume(0.0f);  // the pause mutes everything
    EXPECT_EQ(gains(), (std::vector<float>{0.0f, 0.0f}));
    // A volume above the range is held to 1.
    AudioListener::set_volume(1.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    music->mute = true;
    // A muted source stays in the list with a gain of zero, and the effect is back at 0.4 * 0.5 =
    // 0.2.
    EXPECT_EQ(gains(), (std::vector<float>{0.0f, 0.2f}));
}

TEST_F(AudioTest, SourcesLoopStopPauseAndPlayOnce) {
    start();
    auto* source = engine->create_object("Source").add_component<AudioSource>();
    source->clip = Resource<AudioClip>("Tone", tone(0.25));
    source->loop = true;
    source->play();
    engine->run_frames(30, kFrame);  // half a second: twice round
    EXPECT_TRUE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.0, 1e-6);
    source->pause();
    // Time passes while paused, but the position has to stay where it was.
    engine->run_frames(6, kFrame);
    EXPECT_FALSE(source->is_playing());
    EXPECT_NEAR(source->time(), 0.0, 1e-6);
    source->unpause();
    source->pitch = 2.0f;
    engine->run_frames(3, kFrame);
    // Three frames are 0.05 s, and at double pitch the clip advances 0.1 s.
    EXPECT_NEAR(source->time(), 0.1, 1e-6);
    source->stop();
    EXPECT_FALSE(source->is_playing());

    source->loop = false;
    source->play();
    source->play_one_shot(tone(0.1), 0.5f);
    // The clip and the one-shot each have a voice, so the one-shot does not cut off the clip.
    EXPECT_EQ(source->voices().size(), 2u);
    source->pitch = 1.0f;
    // 7 frames are about 0.117 s, past the 0.1 s one-shot but short of the 0.25 s clip.
    engine->run_frames(7, kFrame);
    EXPECT_EQ(source->voices().size(), 1u);  // the one-shot has ended
    // 16 frames in all are about 0.267 s, so the clip, which no longer loops, has run out too.
    engine->run_frames(9, kFrame);
    EXPECT_FALSE(source->is_playing());

    LogCapture log;
    source->clip = {};
    // Playing without a clip is reported in the log and does not throw.
    source->play();
    EXPECT_TRUE(log.contains("has no clip to play"));
    // Disabled sources fall silent.
    source->clip = Resource<AudioClip>("Tone", tone(0.25));
    source->play();
    source->set_enabled(false);
    EXPECT_FALSE(source->is_playing());
    EXPECT_TRUE(engine->service<AudioSystem>().playing().empty());
}

// Counts sign changes over the whole sound, two for each cycle of a plain wave. Zero counts as
// positive.
int zero_crossings(const std::vector<float>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
    return n;
}
// Root mean square level of the samples from `from` up to but not including `to`. The range must
// not be empty, since the sum is divided by its size.
float rms(const std::vector<float>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += s[i] * s[i];
    return static_cast<float>(std::sqrt(sum / (to - from)));
}

TEST_F(AudioTest, SynthesizedSoundsAreWhatTheirDescriptionsSay) {
    auto a = AudioSynth::generate(
        json::parse(R"({"type": "tone", "frequency": 100, "length": 1, "wave": "square"})"), "t");
    EXPECT_EQ(a.size(), 44100u);
    EXPECT_NEAR(zero_crossings(a), 200, 2);
    auto slide = AudioSynth::generate(
        json::parse(R"({"type": "tone", "frequency": 100, "slide": 300, "length": 1})"), "t");
    EXPECT_NEAR(zero_crossings(slide), 400, 4);  // the mean of 100 and 300 Hz

    auto noise = AudioSynth::generate(
        json::parse(R"({"type": "noise", "length": 0.5, "decay": 0.1, "seed": 3})"), "t");
    // The same description with the same seed has to give identical samples.
    EXPECT_EQ(
        noise,
        AudioSynth::generate(
            json::parse(R"({"type": "noise", "length": 0.5, "decay": 0.1, "seed": 3})"), "t"));
    // Compares the first and last 0.05 s (2205 samples) of the half second, so the decay has to
    // show as a large drop in level.
    EXPECT_GT(rms(noise, 0, 2205), 10 * rms(noise, 19845, 22050));

    auto boom = AudioSynth::generate(json::parse(R"({"type": "explosion", "length": 1.5})"), "t");
    // Here the first and last 0.15 s are compared, 6615 samples each.
    EXPECT_GT(rms(boom, 0, 6615), 5 * rms(boom, 59535, 66150));

    auto hum = AudioSynth::generate(
        json::parse(R"({"type": "engine", "frequency": 90, "length": 2})"), "t");
    // The length may differ from the request by up to 0.02 s.
    EXPECT_NEAR(hum.size() / 44100.0, 2.0, 0.02);
    // Loops without a click: the end runs into the start.
    EXPECT_LT(std::fabs(hum.back() - hum.front()), 0.1f);
    EXPECT_GT(rms(hum, 0, hum.size()), 0.05f);
    for (const auto* s : {&a, &slide, &noise, &boom, &hum})
        for (float x : *s) ASSERT_LE(std::fabs(x), 1.0f);
}

TEST_F(AudioTest, BadSoundDescriptionsNameTheField) {
    // The faults include an unknown type or wave, a length that is too short or too long, text in
    // place of a number and a volume out of range.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"type": "theremin"})", "synth.type"},
        {R"({"type": "tone", "length": 0})", "synth.length"},
        {R"({"type": "tone", "length": 600})", "synth.length"},
        {R"({"type": "tone", "frequency": "high"})", "synth.frequency"},
        {R"({"type": "tone", "wave": "wobbly"})", "synth.wave"},
        {R"({"type": "noise", "volume": 2})", "synth.volume"},
        {R"({"type": "engine", "thump": 3})", "synth.thump"},
    };
    for (const auto& [description, field] : cases) {
        try {
            AudioSynth::generate(json::parse(description), "Sounds/X.json");
            ADD_FAILURE() << description;
        } catch (const DataError& e) {
            EXPECT_EQ(e.field(), field) << e.what();
        }
    }
}

// Writes a WAV file with a 44-byte header. Samples are given as integers, interleaved by channel,
// and only the low `bits` of each are stored, lowest byte first. An 8-bit sample is unsigned with
// silence at 128; a 16-bit one is signed.
void write_wav(const std::filesystem::path& file, int channels, int bits, int format,
               const std::vector<std::int32_t>& frames_interleaved, int rate = 22050) {
    std::vector<unsigned char> data;
    for (std::int32_t v : frames_interleaved)
        for (int b = 0; b < bits / 8; ++b)
            data.push_back(static_cast<unsigned char>((v >> (8 * b)) & 0xFF));
    auto le = [](std::vector<unsigned char>& out, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
    };
    std::vector<unsigned char> out = {'R', 'I', 'F', 'F'};
    // The size counts what follows this field: 4 bytes for the WAVE tag, 24 for the format chunk
    // and 8 for the data chunk's header, then the samples.
    le(out, static_cast<std::uint32_t>(36 + data.size()), 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<unsigned char>(c));
    // Size of the format chunk's body, the six fields written next.
    le(out, 16, 4);
    le(out, static_cast<std::uint32_t>(format), 2);
    le(out, static_cast<std::uint32_t>(channels), 2);
    le(out, static_cast<std::uint32_t>(rate), 4);
    // Bytes a second: 22050 Hz stereo at 16 bits gives 88200.
    le(out, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    // Bytes in one frame across the channels, 4 for 16-bit stereo.
    le(out, static_cast<std::uint32_t>(channels * bits / 8), 2);
    le(out, static_cast<std::uint32_t>(bits), 2);
    for (char c : std::string("data")) out.push_back(static_cast<unsigned char>(c));
    le(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
}

TEST_F(AudioTest, ClipsLoadFromWavFilesBesideTheirDescription) {
    // Stereo 16-bit: each frame is mixed down to mono.
    write_wav(assets.root() / "resources/Sounds/boom.wav", 2, 16, 1,
              {16384, 0, -32768, -32768, 0, 32767});
    // Three 8-bit samples: silence, 127 / 128 and -1. At 8000 Hz they last 3 / 8000 s.
    write_wav(assets.root() / "resources/Sounds/click.wav", 1, 8, 1, {128, 255, 0}, 8000);
    assets.write("resources/Sounds/Boom.json", R"({"kind": "audio", "file": "boom.wav"})");
    assets.write("resources/Sounds/Click.json",
                 R"({"kind": "audio", "file": "click.wav", "name": "ui click"})");
    // This path climbs out of the sounds' folder to a scene file, and the load has to refuse it.
    assets.write("resources/Sounds/Escape.json",
                 R"({"kind": "audio", "file": "../../scenes/scenes.json"})");
    assets.write("resources/Sounds/Broken.json", R"({"kind": "audio", "file": "broken.wav"})");
    // The header breaks off before any format fields.
    assets.write("resources/Sounds/broken.wav", "RIFF....WAVEfmt ");
    assets.write("resources/Sounds/Synth.json",
                 R"({"kind": "audio", "synth": {"type": "tone", "length": 0.25}})");
    start();
    auto boom = engine->resources().load<AudioClip>("Sounds/Boom");
    EXPECT_EQ(boom->name(), "Boom");
    EXPECT_EQ(boom->sample_rate(), 22050);
    ASSERT_EQ(boom->sample_count(), 3u);
    // The two channels are averaged: 16384 / 32768 = 0.5 and 0 give 0.25.
    EXPECT_NEAR(boom->samples()[0], 0.25f, 1e-4f);
    EXPECT_NEAR(boom->samples()[1], -1.0f, 1e-4f);
    EXPECT_NEAR(boom->samples()[2], 0.5f, 1e-4f);
    auto click = engine->resources().load<AudioClip>("Sounds/Click");
    // A name in the description takes the place of the one from the resource's path.
    EXPECT_EQ(click->name(), "ui click");
    EXPECT_NEAR(click->length(), 3.0 / 8000.0, 1e-12);
    EXPECT_NEAR(click->samples()[1], 127.0f / 128.0f, 1e-4f);
    EXPECT_DOUBLE_EQ(engine->resources().load<AudioClip>("Sounds/Synth")->length(), 0.25);
    for (const char* bad : {"Sounds/Escape", "Sounds/Broken"}) {
        try {
            engine->resources().load<AudioClip>(bad);
            ADD_FAILURE() << bad;
        } catch (const DataError& e) {
            EXPECT_EQ(e.field(), "file") << e.what();
        }
    }
}

}  // namespace
}  // namespace rt_test
