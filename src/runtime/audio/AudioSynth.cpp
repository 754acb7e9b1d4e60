#include "runtime/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "runtime/DataError.h"
#include "runtime/DescriptionReader.h"
#include "runtime/math/Mathf.h"

namespace runtime {

namespace {

using json = nlohmann::json;
constexpr double kTau = 6.283185307179586;

struct Reader : DescriptionReader {
    Reader(const json& d, const std::string& file)
        : DescriptionReader(d, file, "synth", {"type", "length", "volume"}, "sound") {}
    double number(const std::string& key, double fallback, double min, double max) const {
        return DescriptionReader::number<double>(key, fallback, min, max);
    }
};

// A small deterministic generator: noise that replays.
struct Noise {
    std::uint64_t state;
    explicit Noise(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<float>((state >> 11) * (1.0 / 9007199254740992.0)) * 2.0f - 1.0f;
    }
};

float wave(const std::string& shape, double phase) {
    const double f = phase - std::floor(phase);
    if (shape == "square") return f < 0.5 ? 1.0f : -1.0f;
    if (shape == "saw") return static_cast<float>(2.0 * f - 1.0);
    if (shape == "triangle") return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
    return static_cast<float>(std::sin(kTau * f));
}

}  // namespace

std::vector<float> AudioSynth::generate(const json& d, const std::string& file) {
    if (!d.is_object())
        throw DataError(file, "", "synth", "expected a sound description {\"type\": ...}");
    Reader r{d, file};
    const std::string type = r.text("type", "");
    double length = r.number("length", 0.5, 0.0, 60.0);
    if (length <= 0.0) r.fail("length", "must be more than 0 seconds");
    const float volume = static_cast<float>(r.number("volume", 0.8, 0.0, 1.0));
    const double rate = kRate;

    std::vector<float> out;
    if (type == "tone") {
        r.only({"frequency", "wave", "slide", "attack", "release"});
        const double f0 = r.number("frequency", 440, 1, 20000);
        const double f1 = r.number("slide", f0, 1, 20000);
        const std::string shape = r.text("wave", "sine");
        if (shape != "sine" && shape != "square" && shape != "saw" && shape != "triangle")
            r.fail("wave", "expected \"sine\", \"square\", \"saw\" or \"triangle\"");
        const double attack = r.number("attack", 0.005, 0, 60);
        const double release = r.number("release", 0.02, 0, 60);
        const auto n = static_cast<std::size_t>(std::llround(length * rate));
        out.resize(n);
        double phase = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            const double f = f0 + (f1 - f0) * (t / length);
            double env = 1.0;
            if (attack > 0 && t < attack) env = t / attack;
            if (release > 0 && length - t < release) env = std::min(env, (length - t) / release);
            out[i] = volume * static_cast<float>(env) * wave(shape, phase);
            phase += f / rate;
        }
    } else if (type == "noise") {
        r.only({"decay", "seed"});
        const double decay = r.number("decay", 0.0, 0, 60);
        Noise noise(static_cast<std::uint64_t>(r.number("seed", 1, 0, 4294967295.0)));
        const auto n = static_cast<std::size_t>(std::llround(length * rate));
        out.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            const double env = decay > 0 ? std::exp(-t / decay) : 1.0;
            out[i] = volume * static_cast<float>(env) * noise.next();
        }
    } else if (type == "engine") {
        r.only({"frequency", "harmonics", "wobble", "rumble"});
        const double base = r.number("frequency", 90, 1, 2000);
        const int harmonics = static_cast<int>(r.number("harmonics", 4, 1, 16));
        const double wobble = r.number("wobble", 0.2, 0, 1);
        const double rumble = r.number("rumble", 0.15, 0, 1);
        // Whole cycles of the hum and of its wobble, so the clip loops smoothly.
        const double wobble_rate = std::max(1.0, std::round(length * 6.0)) / length;
        const double cycles = std::max(1.0, std::round(base * length));
        const auto n = static_cast<std::size_t>(std::llround(cycles / base * rate));
        length = n / rate;
        const double f = cycles / length;
        out.resize(n);
        Noise noise(7);
        float low = 0.0f;
        double norm = 0.0;
        for (int h = 1; h <= harmonics; ++h) norm += 1.0 / h;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            double s = 0.0;
            for (int h = 1; h <= harmonics; ++h) s += std::sin(kTau * f * h * t) / h;
            s /= norm;
            low += 0.02f * (noise.next() - low);  // a low rumble under the hum
            const double am = 1.0 - wobble * 0.5 * (1.0 - std::cos(kTau * wobble_rate * t));
            out[i] = volume * static_cast<float>(am * ((1.0 - rumble) * s + rumble * 4.0 * low));
        }
    } else if (type == "explosion") {
        r.only({"thump", "seed"});
        const double thump = r.number("thump", 60, 1, 1000);
        Noise noise(static_cast<std::uint64_t>(r.number("seed", 1, 0, 4294967295.0)));
        const auto n = static_cast<std::size_t>(std::llround(length * rate));
        out.resize(n);
        float filtered = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            const double u = t / length;
            // The blast's noise darkens as it fades; a low thump carries it.
            const float cutoff = static_cast<float>(0.5 * std::exp(-4.0 * u) + 0.01);
            filtered += cutoff * (noise.next() - filtered);
            const double env = std::exp(-5.0 * u) * std::min(1.0, t / 0.004);
            const double boom = std::sin(kTau * thump * t * (1.0 - 0.3 * u)) * std::exp(-8.0 * u);
            out[i] = volume *
                     static_cast<float>(std::clamp(env * (1.6 * filtered) + 0.6 * boom, -1.0, 1.0));
        }
    } else {
        r.fail("type", "expected \"tone\", \"noise\", \"engine\" or \"explosion\"");
    }
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

}  // namespace runtime
