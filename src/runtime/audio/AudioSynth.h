#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace runtime {

// Sounds made from a description, at 44.1 kHz mono. Every description has
// "type", "length" (seconds, up to 60) and "volume" (0..1, default 0.8):
//   {"type": "tone", "frequency": 440, "wave": "sine" | "square" | "saw" | "triangle",
//    "slide": end frequency, "attack": s, "release": s}
//   {"type": "noise", "decay": s (the level falls by e every `decay`), "seed": n,
//    "filter": Hz (a low-pass: darker noise, for rushes and roars), "attack": s}
//   {"type": "engine", "frequency": 90, "harmonics": 4, "wobble": 0..1, "rumble": 0..1}
//       (a hum that loops without a click)
//   {"type": "explosion", "thump": 60, "seed": n}
//   {"type": "notes", "notes": "C4 E4 G4:2 - C4+E4+G4:4", "beat": s, "wave": ..., "gate": 0..1,
//    "attack": s, "release": s}
//       (a tune: notes by name and octave, ":n" for n beats, "-" a rest, "+" a chord;
//        each note sounds for `gate` of its beats; a list of strings reads as one string)
//   {"type": "mix", "parts": [{"at": s, "sound": {description}, "repeat": n, "every": s}],
//    "crossfade": s}
//       (sounds laid over each other from their start times; a part may repeat; with a
//        crossfade, what runs past the end fades into the start, so the mix loops smoothly)
// The same description always gives the same samples.
class AudioSynth {
  public:
    static constexpr int kRate = 44100;

    // Throws DataError naming `file` and the field for a bad description.
    static std::vector<float> generate(const nlohmann::json& description, const std::string& file);

  private:
    static std::vector<float> generate(const nlohmann::json& description, const std::string& file,
                                       const std::string& prefix, int depth);
};

}  // namespace runtime
