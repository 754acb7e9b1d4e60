/*
 * Builds immutable sounds from a resource description, either by synthesizing samples or by
 * reading a WAV file. from_file() checks the keys first, fills a private clip, and hands it out as
 * pointer to const, so several players can share it. Problems it finds in the description are
 * reported as DataError with the description file and the key at fault.
 */
#include "runtime/audio/AudioClip.h"

#include <filesystem>

#include "runtime/DataError.h"
#include "runtime/ResourceFile.h"
#include "runtime/audio/AudioSynth.h"
#include "runtime/audio/WavReader.h"

namespace runtime {

// A rate of zero or less falls back to kSynthRate, which keeps length() from dividing by zero.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int sample_rate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      sample_rate_(sample_rate > 0 ? sample_rate : kSynthRate) {}

double AudioClip::length() const {
    // The cast avoids integer division: 22050 samples at 44100 give 0.5, not 0.
    return static_cast<double>(samples_.size()) / sample_rate_;
}

std::shared_ptr<const AudioClip> AudioClip::from_file(const ResourceFile& f) {
    for (auto it = f.content.begin(); it != f.content.end(); ++it) {
        const std::string& k = it.key();
        if (k != "kind" && k != "synth" && k != "file" && k != "name")
            throw DataError(f.file, "", k, "a sound has no \"" + k + "\"");
    }
    auto synth = f.content.find("synth");
    auto wav = f.content.find("file");
    // The two "is missing" tests are equal when both keys are present or both absent, so exactly
    // one source gets through.
    if ((synth == f.content.end()) == (wav == f.content.end()))
        throw DataError(f.file, "", "synth",
                        "a sound has either a \"synth\" description or a WAV \"file\"");
    auto clip = std::make_shared<AudioClip>();
    clip->path_ = f.path;
    // Without a "name", the text after the last slash is used. With no slash, rfind gives npos,
    // npos + 1 wraps to 0, and the whole path is taken.
    clip->name_ = f.content.value("name", f.path.substr(f.path.rfind('/') + 1));
    if (synth != f.content.end()) {
        clip->samples_ = AudioSynth::generate(*synth, f.file);
        clip->sample_rate_ = AudioSynth::kRate;
        return clip;
    }
    if (!wav->is_string() || wav->get<std::string>().empty())
        throw DataError(f.file, "", "file", "expected the name of a WAV file beside this one");
    // The sound file lies in this file's folder or below it, never elsewhere.
    const std::filesystem::path relative(wav->get<std::string>());
    // A root name is tested separately because on Windows a path such as "C:boom.wav" has a drive
    // yet is not absolute.
    if (relative.is_absolute() || relative.has_root_name())
        throw DataError(f.file, "", "file", "the WAV file is named relative to this file's folder");
    // Looks at each component as written, so "a/../b.wav" is refused as well.
    for (const auto& part : relative)
        if (part == "..")
            throw DataError(f.file, "", "file", "the WAV file cannot lie above this file's folder");
    const std::filesystem::path folder = std::filesystem::path(f.file).parent_path();
    try {
        WavReader::Sound sound = WavReader::read(folder / relative);
        clip->samples_ = std::move(sound.samples);
        clip->sample_rate_ = sound.sample_rate;
    } catch (const std::exception& e) {
        // Rethrown so that the error names the description and its "file" key as well as the
        // reader's own message.
        throw DataError(f.file, "", "file", e.what());
    }
    return clip;
}

}  // namespace runtime
