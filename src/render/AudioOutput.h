#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>

namespace runtime {
class AudioClip;
class Engine;
}  // namespace runtime

namespace render {

// Plays the engine's audio model through SDL2_mixer: each sounding voice
// gets a mixer channel for as long as the model lists it, at the voice's
// gain (source volume × one-shot scale × master volume), looping when the
// model says so. Clips are rendered to 16-bit stereo PCM once. Without an
// audio device the game runs silent.
class AudioOutput {
  public:
    AudioOutput();
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool available() const { return open_; }
    // Once a frame, after the game's hooks.
    void sync(runtime::Engine& engine);
    int voices() const { return static_cast<int>(channels_.size()); }

  private:
    struct Pcm {
        std::weak_ptr<const runtime::AudioClip> clip;
        std::unique_ptr<std::int16_t[]> samples;
        Mix_Chunk chunk{};
    };
    Mix_Chunk* chunk_for(const std::shared_ptr<const runtime::AudioClip>& clip);

    bool open_ = false;
    int rate_ = 44100;
    std::unordered_map<const runtime::AudioClip*, Pcm> pcm_;
    struct Channel {
        int channel;  // -1 once the mixer has finished it
        Mix_Chunk* chunk;
    };
    std::map<std::uint64_t, Channel> channels_;  // by voice id
    std::uint64_t frames_ = 0;
};

}  // namespace render
