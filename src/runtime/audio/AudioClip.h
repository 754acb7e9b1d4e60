#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/Resources.h"

namespace runtime {

// A sound: mono float samples in -1..1 at a sample rate. A resource by path,
// synthesized from a small description (see AudioSynth) or read from a WAV
// file beside its description:
//   {"kind": "audio", "synth": {"type": "tone", "frequency": 440, "length": 0.2}}
//   {"kind": "audio", "file": "boom.wav"}
class AudioClip {
  public:
    static constexpr const char* kind = "audio";
    static constexpr int kSynthRate = 44100;

    AudioClip() = default;
    AudioClip(std::string name, std::vector<float> samples, int sample_rate);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    const std::vector<float>& samples() const { return samples_; }
    int sample_rate() const { return sample_rate_; }
    std::size_t sample_count() const { return samples_.size(); }
    // Seconds: samples / rate.
    double length() const;

    static std::shared_ptr<const AudioClip> from_file(const ResourceFile& file);

  private:
    std::string name_;
    std::string path_;
    std::vector<float> samples_;
    int sample_rate_ = kSynthRate;
};

}  // namespace runtime
