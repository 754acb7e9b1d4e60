#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"

namespace runtime {

// Plays sounds: its own clip (play, stop, loop) and any number of one-shot
// clips over it, each at the source's volume times the listener's master
// volume (and a one-shot's own volume scale). Playback advances with real
// time, `pitch` times as fast. Headless runs keep this model; the window
// plays what it says.
class AudioSource : public Component {
  public:
    Resource<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = false;
    bool mute = false;
    // How far away it sounds: 0 the same everywhere (the cockpit, the
    // interface, music), 1 fading with the distance from the listener, as
    // minDistance / distance between `minDistance` and `maxDistance` metres.
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    struct Voice {
        std::uint64_t id;  // unique while the engine runs
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;  // seconds into the clip
        float scale = 1.0f;     // a one-shot's volume scale
        bool one_shot = false;
    };

    static constexpr const char* type_name = "Audio::AudioSource";
    static void describe(TypeBuilder<AudioSource>& t);

    // Plays the source's clip from the start (again, if it was playing).
    void play();
    void stop();  // the clip and the one-shots
    void pause();
    void unpause();
    void play_one_shot(std::shared_ptr<const AudioClip> clip, float volume_scale = 1.0f);
    void play_one_shot(const Resource<AudioClip>& clip, float volume_scale = 1.0f) {
        play_one_shot(clip.shared(), volume_scale);
    }

    // True while the clip or a one-shot is sounding.
    bool is_playing() const { return !voices_.empty() && !paused_; }
    bool is_paused() const { return paused_; }
    // Seconds into the source's own clip (0 when it is not playing).
    double time() const;
    // What one full-scale voice of this source sounds at now, where the
    // active listener is.
    float effective_volume() const;
    // The share of its volume left at the listener's distance (1 when it is
    // not spatial or no listener is on).
    float distance_gain() const;
    const std::vector<Voice>& voices() const { return voices_; }

    // Called by the audio system once per frame.
    void advance(double seconds);

    void onEnable() override;
    void onDisable() override;

  private:
    std::vector<Voice> voices_;
    bool paused_ = false;
};

}  // namespace runtime
