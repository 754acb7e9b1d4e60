/*
 * Turns a WAV file into mono float samples within -1..1. read() loads the whole file and hands the
 * bytes to parse(), which walks the chunks once to find the format and the data, checks that it
 * can decode that combination, and only then converts. Unusable input leaves as an exception, so
 * callers get no half-read Sound.
 */
#include "runtime/audio/WavReader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace runtime {

namespace {

std::uint32_t u32(const unsigned char* p) {
    // Built byte by byte, lowest first, so the host's byte order does not matter. The top byte is
    // widened before the shift because 128 or more shifted by 24 would not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t u16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

[[noreturn]] void bad(const std::string& why) {
    throw std::runtime_error("not a usable WAV file: " + why);
}

}  // namespace

WavReader::Sound WavReader::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("cannot open " + file.string());
    // The stream was opened at its end, so this position is the file size, and the limit is
    // checked before memory is allocated.
    const auto size = static_cast<std::streamoff>(in.tellg());
    if (size < 0 || static_cast<std::size_t>(size) > kMaxBytes)
        throw std::runtime_error(file.string() + " is larger than 64 MB");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw std::runtime_error("cannot read " + file.string());
    return parse(bytes);
}

WavReader::Sound WavReader::parse(const std::vector<unsigned char>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        bad("no RIFF WAVE header");
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const unsigned char* data = nullptr;
    std::size_t data_size = 0;
    // The condition guarantees a readable 8-byte chunk header; fewer trailing bytes are ignored.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::uint32_t size = u32(b.data() + at + 4);
        const std::size_t body = at + 8;
        // Subtracting cannot wrap because body is within the file, while body + size could where
        // size_t has 32 bits.
        if (size > b.size() - body) bad("a chunk runs past the end of the file");
        // Decoding waits until the walk ends, so the format and data chunks may come in either
        // order. If one is repeated, the last wins.
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16) bad("the format chunk is too short");
            format = u16(b.data() + body);
            channels = u16(b.data() + body + 2);
            rate = u32(b.data() + body + 4);
            bits = u16(b.data() + body + 14);
            if (format == 0xFFFE) {  // extensible: the sub-format says PCM or float
                if (size < 26) bad("the extensible format chunk is too short");
                format = u16(b.data() + body + 24);
            }
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            data = b.data() + body;
            data_size = size;
        }
        // A chunk at 12 with 5 bytes has its body at 20, so the next starts at 26.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    if (!channels || !rate) bad("no format chunk");
    if (!data) bad("no data chunk");
    if (channels > 16) bad("more than 16 channels");
    if (rate < 1000 || rate > 384000) bad("a sample rate of " + std::to_string(rate));
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt)
        bad("format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");

    const std::size_t width = bits / 8;
    const std::size_t frame = width * channels;
    // The division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
    // give 2 frames.
    const std::size_t frames = data_size / frame;
    Sound s;
    s.sample_rate = static_cast<int>(rate);
    s.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        double sum = 0.0;
        for (std::size_t c = 0; c < channels; ++c) {
            const unsigned char* p = data + f * frame + c * width;
            double v = 0.0;
            if (flt) {
                // The bytes may not be aligned for a float, hence the copy. NaN and infinity
                // become silence, since one such value would spoil the sum.
                float x;
                std::memcpy(&x, p, 4);
                v = std::isfinite(x) ? std::clamp(x, -1.0f, 1.0f) : 0.0f;
            } else if (bits == 8) {
                // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0.
                v = (p[0] - 128) / 128.0;
            } else if (bits == 16) {
                v = static_cast<std::int16_t>(u16(p)) / 32768.0;
            } else if (bits == 24) {
                std::int32_t x = p[0] | (p[1] << 8) | (p[2] << 16);
                // Extends the sign of 24 bits: 0xFFFFFF becomes -1.
                if (x & 0x800000) x -= 0x1000000;
                v = x / 8388608.0;
            } else {
                v = static_cast<std::int32_t>(u32(p)) / 2147483648.0;
            }
            sum += v;
        }
        // The mean, not the sum, keeps the mix in range: 1.0 and 0.5 give 0.75.
        s.samples[f] = static_cast<float>(sum / channels);
    }
    return s;
}

}  // namespace runtime
