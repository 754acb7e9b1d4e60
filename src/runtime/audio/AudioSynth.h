#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace runtime {

// Sounds made from a description, at 44.1 kHz mono. Every description has
// "type", "length" (seconds, up to 60) and "volume" (0..1, default 0.8):
//   {"type": "tone", "frequency": 440, "wave": "sine" | "square" | "saw" | "triangle",
//    "slide": end frequency, "attack": s, "release": s}
//   {"type": "noise", "decay": s (the level falls by e every `decay`), "seed": n}
//   {"type": "engine", "frequency": 90, "harmonics": 4, "wobble": 0..1, "rumble": 0..1}
//       (a hum that loops without a click)
//   {"type": "explosion", "thump": 60, "seed": n}
// The same description always gives the same samples.
class AudioSynth {
  public:
    static constexpr int kRate = 44100;

    // Throws DataError naming `file` and the field for a bad description.
    static std::vector<float> generate(const nlohmann::json& description, const std::string& file);
};

}  // namespace runtime
