#pragma once

#include <cstdint>
#include <vector>

#include "runtime/EngineSystem.h"
#include "runtime/Ref.h"

namespace runtime {

class AudioClip;
class AudioListener;
class AudioSource;
class Engine;

// The audio model of an engine (engine.service<AudioSystem>()): the master
// volume, the enabled sources and listeners, and what sounds this frame.
// It advances every source by the frame's real time at the start of the
// frame; the window's mixer plays what `playing()` lists.
class AudioSystem : public EngineSystem {
  public:
    struct Playing {
        std::uint64_t voice;
        AudioSource* source;
        const AudioClip* clip;
        double position;  // seconds into the clip
        float gain;       // source volume x one-shot scale x master volume
        bool loop;
    };

    explicit AudioSystem(Engine& engine);

    float master_volume() const { return master_; }
    void set_master_volume(float volume);

    void add_source(AudioSource& source);
    void remove_source(AudioSource& source);
    void add_listener(AudioListener& listener);
    void remove_listener(AudioListener& listener);
    AudioListener* active_listener() const;

    std::vector<Playing> playing() const;
    std::uint64_t next_voice_id() { return ++last_voice_; }

    void on_frame_begin(Engine& engine) override;

  private:
    float master_ = 1.0f;
    std::uint64_t last_voice_ = 0;
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioListener>> listeners_;
};

}  // namespace runtime
