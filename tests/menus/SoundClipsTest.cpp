#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"

namespace {

// How loud a clip is: its sample peak (dB below full scale) and its loudest
// momentary loudness, the K-weighted power of 400 ms (LUFS, as broadcast
// loudness meters measure it: low rumble counts less than a bright beep).
struct Loudness {
    double peak_db = -120, momentary = -120, whole = -120;
};

double db(double amplitude) {
    return amplitude > 1e-6 ? 20.0 * std::log10(amplitude) : -120.0;
}
double lufs(double mean_square) {
    return mean_square > 1e-12 ? -0.691 + 10.0 * std::log10(mean_square) : -120.0;
}

// One biquad section, direct form I.
struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// The K-weighting of ITU-R BS.1770 at any sample rate: a high shelf of +4 dB
// above 1.7 kHz, then a high-pass at 38 Hz.
std::vector<double> k_weighted(const std::vector<float>& s, double rate) {
    const double pi = 3.141592653589793;
    double K = std::tan(pi * 1681.974450955533 / rate), Q = 0.7071752369554196;
    const double Vh = std::pow(10.0, 3.999843853973347 / 20.0),
                 Vb = std::pow(Vh, 0.4996667741545416);
    double a0 = 1 + K / Q + K * K;
    Biquad shelf{(Vh + Vb * K / Q + K * K) / a0, 2 * (K * K - Vh) / a0,
                 (Vh - Vb * K / Q + K * K) / a0, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0};
    K = std::tan(pi * 38.13547087602444 / rate), Q = 0.5003270373238773;
    a0 = 1 + K / Q + K * K;
    Biquad high{1, -2, 1, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0};
    std::vector<double> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = high.run(shelf.run(s[i]));
    return out;
}

Loudness measure(const runtime::AudioClip& clip) {
    const auto& s = clip.samples();
    Loudness l;
    double peak = 0;
    for (float x : s) peak = std::max(peak, static_cast<double>(std::fabs(x)));
    l.peak_db = db(peak);
    const std::vector<double> k = k_weighted(s, clip.sample_rate());
    // 400 ms windows; a shorter clip is measured as if followed by silence.
    const std::size_t window = static_cast<std::size_t>(clip.sample_rate() * 0.4);
    double sum = 0, loudest = 0, total = 0;
    for (std::size_t i = 0; i < k.size(); ++i) {
        sum += k[i] * k[i];
        total += k[i] * k[i];
        if (i >= window) sum -= k[i - window] * k[i - window];
        loudest = std::max(loudest, sum / static_cast<double>(window));
    }
    l.momentary = lufs(loudest);
    l.whole = lufs(total / static_cast<double>(std::max(k.size(), window)));
    return l;
}

// Loops sound all the time under everything else, so they sit lower; so do
// the short clips that come many times a second (cannon rounds, hits, flares,
// clicks). Every other clip is an event and stands out of them.
enum class Kind { Loop, Frequent, Event };
Kind kind_of(const std::string& path) {
    for (const char* loop : {"JetEngine", "Music", "Warning"})
        if (path.find(loop) != std::string::npos) return Kind::Loop;
    for (const char* frequent : {"GunSound", "/Hit", "/Flare", "/Click"})
        if (path.find(frequent) != std::string::npos) return Kind::Frequent;
    return Kind::Event;
}

// Every clip of the battle and the menus: none clips, none is much louder than
// the rest, and none is lost under them. The table is the report of the mix.
TEST(SoundClips, EveryClipSitsInTheMix) {
    runtime::Resources resources(std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources",
                                 SKYDUEL_BUILT_RESOURCE_DIR);
    std::vector<std::string> paths = {"Weapons/GunSound", "Weapons/BoomSound"};
    for (const char* folder : {"Sounds/Battle", "Sounds/Menu", "Narration"})
        for (const std::string& p : resources.list(folder)) paths.push_back(p);
    ASSERT_GT(paths.size(), 40u) << "the narration is made by the build's \"narration\" target";
    std::printf("%-28s %7s %8s %14s %12s\n", "clip", "length", "peak", "max momentary",
                "integrated");
    for (const std::string& path : paths) {
        auto clip = resources.load<runtime::AudioClip>(path);
        const Loudness l = measure(*clip);
        std::printf("%-28s %6.2fs %6.1fdB %10.1fLUFS %8.1fLUFS\n", path.c_str(), clip->length(),
                    l.peak_db, l.momentary, l.whole);
        EXPECT_LE(l.peak_db, -0.5) << path << " clips";
        struct Band {
            double low, high;
        };
        const Kind kind = kind_of(path);
        const Band band = kind == Kind::Loop       ? Band{-24.0, -18.0}
                          : kind == Kind::Frequent ? Band{-27.0, -18.0}
                                                   : Band{-21.0, -13.0};
        EXPECT_GE(l.momentary, band.low) << path << " is lost under the others";
        EXPECT_LE(l.momentary, band.high) << path << " is louder than the others";
    }
}

}  // namespace
