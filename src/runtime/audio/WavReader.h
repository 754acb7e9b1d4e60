#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace runtime {

// Reads a RIFF WAVE file: PCM of 8, 16, 24 or 32 bits or 32-bit float, any
// number of channels (mixed down to mono). Throws std::runtime_error saying
// what is wrong with a file that is not one.
class WavReader {
  public:
    struct Sound {
        std::vector<float> samples;
        int sample_rate = 0;
    };

    static Sound read(const std::filesystem::path& file);
    static Sound parse(const std::vector<unsigned char>& bytes);

    static constexpr std::size_t kMaxBytes = 64u * 1024u * 1024u;
};

}  // namespace runtime
