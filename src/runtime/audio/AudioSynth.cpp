/*
 * Turns a JSON sound description into mono samples at kRate. generate() reads the common keys,
 * then branches on the type, and each branch admits its own keys, checks its values and fills the
 * buffer; a mix calls generate() again for its parts. Noise is seeded from the description or by a
 * constant, so the same description gives the same samples. Bad input is reported with the file
 * and the key path, and the finished buffer is clamped to -1..1.
 */
#include "runtime/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/DataError.h"
#include "runtime/DescriptionReader.h"
#include "runtime/math/Mathf.h"

namespace runtime {

namespace {

using json = nlohmann::json;
constexpr double kTau = 6.283185307179586;

// Holds the keys that the sound types share; each branch of generate() adds its own through
// only().
struct Reader : DescriptionReader {
    Reader(const json& d, const std::string& file, const std::string& prefix)
        : DescriptionReader(d, file, prefix, {"type", "length", "volume"}, "sound") {}
    // Fixes the type at double, so callers can pass integer literals such as 440 or 1 as bounds
    // and fallbacks.
    double number(const std::string& key, double fallback, double min, double max) const {
        return DescriptionReader::number<double>(key, fallback, min, max);
    }
};

// A small deterministic generator: noise that replays.
struct Noise {
    std::uint64_t state;
    // The + 1 gives seed 0 a state of 1; from a state of 0 the shifts and xors would yield 0 for
    // ever.
    explicit Noise(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    float next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        // Keeps the top 53 bits, as many as a double holds exactly, divides by 2^53 to get 0..1
        // and stretches that to -1..1.
        return static_cast<float>((state >> 11) * (1.0 / 9007199254740992.0)) * 2.0f - 1.0f;
    }
};

// Phase counts cycles, not radians, and just its fraction matters. The triangle runs from -1 at 0
// through 0 at 0.25 to 1 at 0.5 and back. An unknown shape would come out as a sine, so callers
// check the name first.
float wave(const std::string& shape, double phase) {
    const double f = phase - std::floor(phase);
    if (shape == "square") return f < 0.5 ? 1.0f : -1.0f;
    if (shape == "saw") return static_cast<float>(2.0 * f - 1.0);
    if (shape == "triangle") return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
    return static_cast<float>(std::sin(kTau * f));
}

// The frequency of a note name such as "A4" (440 Hz), "F#3" or "Bb2"; 0 when
// the text is not one.
double note_frequency(const std::string& name) {
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0.0;
    int semitone = kSemitone[name[0] - 'A'];
    std::size_t i = 1;
    if (name[i] == '#')
        ++semitone, ++i;
    else if (name[i] == 'b')
        --semitone, ++i;
    // i now stands where the octave digit belongs, and that digit must be the last character. The
    // length test comes first, so "A#" is refused before name[i] is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return 0.0;
    const int octave = name[i] - '0';
    // Semitones above A4, which is number 9 in its octave: "C4" gives 0 - 9 + 0 = -9, and 440 *
    // 2^(-9/12) is about 261.6 Hz.
    const int from_a4 = semitone - 9 + 12 * (octave - 4);
    return 440.0 * std::pow(2.0, from_a4 / 12.0);
}

constexpr int kMaxMixDepth = 4;

}  // namespace

std::vector<float> AudioSynth::generate(const json& d, const std::string& file) {
    return generate(d, file, "synth", 0);
}

// The prefix is the key path shown in errors, growing to forms like "synth.parts[0].sound" in
// nested parts; depth counts the mixes around this sound.
std::vector<float> AudioSynth::generate(const json& d, const std::string& file,
                                        const std::string& prefix, int depth) {
    if (!d.is_object())
        throw DataError(file, "", prefix, "expected a sound description {\"type\": ...}");
    Reader r{d, file, prefix};
    const std::string type = r.text("type", "");
    double length = r.number("length", 0.5, 0.0, 60.0);
    // The range check above lets 0 through, but later steps divide by the length.
    if (length <= 0.0) r.fail("length", "must be more than 0 seconds");
    const float volume = static_cast<float>(r.number("volume", 0.8, 0.0, 1.0));
    const double rate = kRate;

    std::vector<float> out;
    if (type == "tone") {
        r.only({"frequency", "wave", "slide", "attack", "release"});
        const double f0 = r.number("frequency", 440, 1, 20000);
        // Defaults to the start frequency, so a tone without "slide" keeps its pitch.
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
            // Taking the smaller value lets attack and release overlap in a short tone without a
            // jump.
            if (release > 0 && length - t < release) env = std::min(env, (length - t) / release);
            out[i] = volume * static_cast<float>(env) * wave(shape, phase);
            // Phase is summed sample by sample because the frequency changes. Using f * t instead
            // would overshoot: a slide from 440 to 880 would sound at 1320 Hz by the end.
            phase += f / rate;
        }
    } else if (type == "noise") {
        r.only({"decay", "seed", "filter", "attack"});
        const double decay = r.number("decay", 0.0, 0, 60);
        Noise noise(static_cast<std::uint64_t>(r.number("seed", 1, 0, 4294967295.0)));
        const double filter = r.number("filter", 0.0, 0, 20000);
        const double attack = r.number("attack", 0.0, 0, 60);
        // Two one-pole low-passes in a row. Filtered noise is nearly Gaussian:
        // its gain is made up so its peaks, about 3.5 times its RMS, stay near
        // the volume (the pair passes a^4 (1 + p^2) / (1 - p^2)^3 of the power).
        const double a = filter > 0 ? 1.0 - std::exp(-kTau * filter / rate) : 1.0;
        // Without a filter a is 1 and p is 0, so both low-passes hand the noise through unchanged.
        const double p = 1.0 - a;
        const double power = a * a * a * a * (1.0 + p * p) / std::pow(1.0 - p * p, 3.0);
        // Uniform noise has an RMS of about 0.577, so 0.5 / sqrt(power) brings the filtered noise
        // to about 0.289, and 3.5 times that is close to 1.
        const double makeup = filter > 0 ? 0.5 / std::sqrt(power) : 1.0;
        const auto n = static_cast<std::size_t>(std::llround(length * rate));
        out.resize(n);
        double first = 0.0, low = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            // Decay is the time to fall to 1/e, about 37 percent, not the time to silence.
            double env = decay > 0 ? std::exp(-t / decay) : 1.0;
            if (attack > 0 && t < attack) env *= t / attack;
            first += a * (noise.next() - first);
            low += a * (first - low);
            out[i] = volume * static_cast<float>(env * low * makeup);
        }
    } else if (type == "engine") {
        r.only({"frequency", "harmonics", "wobble", "rumble"});
        const double base = r.number("frequency", 90, 1, 2000);
        const int harmonics = static_cast<int>(r.number("harmonics", 4, 1, 16));
        const double wobble = r.number("wobble", 0.2, 0, 1);
        const double rumble = r.number("rumble", 0.15, 0, 1);
        // Whole cycles of the hum and of its wobble, so the clip loops smoothly.
        const double wobble_rate = std::max(1.0, std::round(length * 6.0)) / length;
        // At least one cycle is made, so the clip can differ from the requested length: 90 Hz for
        // 0.51 s is 45.9 cycles, rounded to 46, which makes 22540 samples or about 0.511 s.
        const double cycles = std::max(1.0, std::round(base * length));
        const auto n = static_cast<std::size_t>(std::llround(cycles / base * rate));
        // Taken again from the whole number of samples, so that f below fits the cycles exactly
        // into the clip and the hum meets its own start.
        length = n / rate;
        const double f = cycles / length;
        out.resize(n);
        Noise noise(7);
        float low = 0.0f;
        double norm = 0.0;
        // The sum of the harmonics' weights, 1 + 1/2 + 1/3 + 1/4 = 2.083 for four; dividing by it
        // keeps the hum within -1..1.
        for (int h = 1; h <= harmonics; ++h) norm += 1.0 / h;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = i / rate;
            double s = 0.0;
            for (int h = 1; h <= harmonics; ++h) s += std::sin(kTau * f * h * t) / h;
            s /= norm;
            low += 0.02f * (noise.next() - low);  // a low rumble under the hum
            // Swings between 1 and 1 - wobble, so 0.2 dips to 0.8; it starts at full level.
            const double am = 1.0 - wobble * 0.5 * (1.0 - std::cos(kTau * wobble_rate * t));
            // The smoothing leaves the noise at about a tenth of its strength, so the factor 4
            // makes up part of that.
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
            // The cutoff is the share of each new noise value let in: 0.51 at the start, about
            // 0.019 at the end.
            filtered += cutoff * (noise.next() - filtered);
            // The 4 ms ramp starts the blast from zero rather than with a click.
            const double env = std::exp(-5.0 * u) * std::min(1.0, t / 0.004);
            // The factor on t lowers the pitch as well: the frequency at u is thump * (1 - 0.6 *
            // u), so 60 Hz sinks to 24 Hz.
            const double boom = std::sin(kTau * thump * t * (1.0 - 0.3 * u)) * std::exp(-8.0 * u);
            // Clamped before the volume is applied, so a quieter explosion keeps the same clipped
            // shape.
            out[i] = volume *
                     static_cast<float>(std::clamp(env * (1.6 * filtered) + 0.6 * boom, -1.0, 1.0));
        }
    } else if (type == "notes") {
        r.only({"notes", "beat", "wave", "gate", "attack", "release"});
        // A tune is a string, or a list of strings (one bar a line) read as one.
        std::string tune;
        if (auto it = d.find("notes"); it != d.end() && it->is_array()) {
            for (const auto& bar : *it) {
                if (!bar.is_string()) r.fail("notes", "expected a string or a list of strings");
                // The added space keeps the last note of one bar from running into the first of
                // the next.
                tune += bar.get<std::string>() + " ";
            }
        } else {
            tune = r.text("notes", "");
        }
        const double beat = r.number("beat", 0.25, 0.01, 10);
        const std::string shape = r.text("wave", "triangle");
        if (shape != "sine" && shape != "square" && shape != "saw" && shape != "triangle")
            r.fail("wave", "expected \"sine\", \"square\", \"saw\" or \"triangle\"");
        const double gate = r.number("gate", 0.9, 0.05, 1);
        const double attack = r.number("attack", 0.01, 0, 10);
        const double release = r.number("release", 0.08, 0, 10);
        const auto n = static_cast<std::size_t>(std::llround(length * rate));
        // Starts silent because notes are added in and rests write nothing. The size comes from
        // "length", not from the tune.
        out.assign(n, 0.0f);
        double at = 0.0;
        std::size_t from = 0;
        while (from < tune.size()) {
            // With no further space, find() gives npos and min() turns it into the end of the
            // text; from then passes the end and the loop stops.
            const std::size_t to = std::min(tune.find(' ', from), tune.size());
            std::string token = tune.substr(from, to - from);
            from = to + 1;
            // Doubled or trailing spaces give empty tokens, which take no time.
            if (token.empty()) continue;
            double beats = 1.0;
            if (auto colon = token.find(':'); colon != std::string::npos) {
                const std::string count = token.substr(colon + 1);
                char* end = nullptr;
                beats = std::strtod(count.c_str(), &end);
                // The whole text after the colon must be a number, so "C4:2x" fails; the negated
                // range test also refuses NaN.
                if (count.empty() || *end != '\0' || !(beats > 0 && beats <= 64))
                    r.fail("notes",
                           "\"" + token + "\": the beats after ':' are a number from 0 to 64");
                token.resize(colon);
            }
            // The sounding part of the slot: 2 beats of 0.25 s with gate 0.9 sound for 0.45 s out
            // of 0.5 s.
            const double held = beats * beat * gate;
            if (token != "-") {
                std::vector<double> chord;
                // Runs while p equals the size too, so a trailing plus as in "C4+" yields an empty
                // name and is refused instead of ignored.
                for (std::size_t p = 0; p <= token.size();) {
                    const std::size_t plus = std::min(token.find('+', p), token.size());
                    const double f = note_frequency(token.substr(p, plus - p));
                    if (f <= 0)
                        r.fail("notes",
                               "\"" + token +
                                   "\" is not a note such as \"A4\", \"F#3\", \"Bb2\" or \"-\"");
                    chord.push_back(f);
                    p = plus + 1;
                }
                // Rounded from the running time in seconds, so rounding errors do not add up along
                // the tune.
                const auto first = static_cast<std::size_t>(std::llround(at * rate));
                const auto count = static_cast<std::size_t>(std::llround(held * rate));
                // A note that runs past the clip's end is cut off, and one that starts after it
                // adds nothing.
                for (std::size_t k = 0; k < count && first + k < n; ++k) {
                    const double t = k / rate;
                    double env = 1.0;
                    if (attack > 0 && t < attack) env = t / attack;
                    if (release > 0 && held - t < release)
                        env = std::min(env, (held - t) / release);
                    double sum = 0.0;
                    for (double f : chord) sum += wave(shape, f * t);
                    // Divided by the number of notes, so a chord peaks no higher than a single
                    // note.
                    out[first + k] += volume * static_cast<float>(env * sum / chord.size());
                }
            }
            // Moves on by the full slot, gate left out, for rests as well as notes.
            at += beats * beat;
        }
    } else if (type == "mix") {
        r.only({"parts", "crossfade"});
        // The outermost mix has depth 0, so a mix inside four others is refused; this also bounds
        // the recursion.
        if (depth >= kMaxMixDepth) r.fail("type", "mixes nest at most 4 deep");
        auto parts = d.find("parts");
        if (parts == d.end() || !parts->is_array() || parts->empty())
            r.fail("parts", "expected a list of parts [{\"at\": s, \"sound\": {...}}]");
        // A looping mix is made `crossfade` seconds longer and its tail faded
        // into its head, so sounds that run over the end come round again.
        const double crossfade = r.number("crossfade", 0.0, 0.0, length / 2);
        const auto n = static_cast<std::size_t>(std::llround(length * rate));
        const auto tail = static_cast<std::size_t>(std::llround(crossfade * rate));
        out.assign(n + tail, 0.0f);
        for (std::size_t i = 0; i < parts->size(); ++i) {
            const std::string name = prefix + ".parts[" + std::to_string(i) + "]";
            const json& part = (*parts)[i];
            if (!part.is_object())
                throw DataError(file, "", name, "expected {\"at\": s, \"sound\": {...}}");
            DescriptionReader pr(part, file, name, {}, "part");
            pr.only({"at", "sound", "repeat", "every"});
            const double start = pr.number<double>("at", 0.0, 0.0, 60.0);
            const int repeat = pr.number<int>("repeat", 1, 1, 1000);
            const double every = pr.number<double>("every", 0.0, 0.0, 60.0);
            if (repeat > 1 && every <= 0)
                pr.fail("every", "a repeated part needs the seconds between its starts");
            auto sound = part.find("sound");
            if (sound == part.end()) pr.fail("sound", "expected the part's sound description");
            // Generated once and reused for the repeats. The piece already carries its own volume
            // and is clamped; this mix's volume is applied on top.
            const std::vector<float> piece = generate(*sound, file, name + ".sound", depth + 1);
            for (int k = 0; k < repeat; ++k) {
                // Each start is computed from the beginning: start 1, every 0.5 and k = 2 give 2
                // s, or sample 88200.
                const auto first =
                    static_cast<std::size_t>(std::llround((start + k * every) * rate));
                for (std::size_t j = 0; j < piece.size() && first + j < n + tail; ++j)
                    out[first + j] += volume * piece[j];
            }
        }
        for (std::size_t i = 0; i < tail; ++i) {
            const float w = static_cast<float>(i) / static_cast<float>(tail);
            // At i = 0 the output is wholly out[n], the sample that follows out[n - 1], so the
            // loop's seam is continuous; the head then takes over as w rises. A tail of 0 skips
            // the loop and with it the division.
            out[i] = out[i] * w + out[n + i] * (1.0f - w);
        }
        out.resize(n);
    } else {
        r.fail("type",
               "expected \"tone\", \"noise\", \"engine\", \"explosion\", \"notes\" or \"mix\"");
    }
    // Overlapping parts can add up beyond full scale, so the limit is applied here for whichever
    // type was built.
    for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
    return out;
}

}  // namespace runtime
