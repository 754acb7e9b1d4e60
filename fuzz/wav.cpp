// A WAV file as the audio loader reads it (RIFF WAVE, PCM or float, any
// channel count). A file that is not one must end in a std::runtime_error
// saying what is wrong; a file it accepts gives finite samples in [-1, 1].

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <vector>

#include "FuzzSupport.h"
#include "runtime/audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<unsigned char> bytes(data, data + size);
    try {
        const auto sound = runtime::WavReader::parse(bytes);
        if (sound.sample_rate <= 0)
            fuzz::broken_promise("the WAV reader", "a sound without a sample rate");
        for (float s : sound.samples) {
            if (!std::isfinite(s) || s < -1.0f || s > 1.0f)
                fuzz::broken_promise("the WAV reader", "a sample outside [-1, 1]");
        }
    } catch (const std::runtime_error&) {
        // The clear refusal the reader promises.
    } catch (const std::exception& e) {
        fuzz::broken_promise("the WAV reader", e.what());
    }
    return 0;
}
