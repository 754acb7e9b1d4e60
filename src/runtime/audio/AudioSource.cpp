/*
 * Models playback as a list of voices, each a clip with a position in seconds. Playing adds
 * voices, advance() moves them on and drops the finished ones, and the volume methods work out
 * loudness on request from the listener and master volume. While enabled, the source is registered
 * with the AudioSystem; disabling it silences it.
 */
#include "runtime/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/math/Mathf.h"

namespace runtime {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("loop", &AudioSource::loop);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.field("mute", &AudioSource::mute);
    t.field("spatialBlend", &AudioSource::spatialBlend);
    t.field("minDistance", &AudioSource::minDistance);
    t.field("maxDistance", &AudioSource::maxDistance);
    t.operation("Play", &AudioSource::play);
    t.operation("Stop", &AudioSource::stop);
}

void AudioSource::play() {
    // Leaves at most one voice for the source's own clip, which time() relies on. This runs before
    // the clip check, so playing without a clip still ends the old voice.
    std::erase_if(voices_, [](const Voice& v) { return !v.one_shot; });
    paused_ = false;
    if (!clip) {
        Log::warning("Audio source on " + game_object().path() + " has no clip to play");
        return;
    }
    voices_.push_back(
        {engine().service<AudioSystem>().next_voice_id(), clip.shared(), 0.0, 1.0f, false});
}

void AudioSource::stop() {
    voices_.clear();
    paused_ = false;
}

void AudioSource::pause() {
    // With no voices there is nothing to hold, so the flag stays clear.
    if (!voices_.empty()) paused_ = true;
}

void AudioSource::unpause() {
    paused_ = false;
}

void AudioSource::play_one_shot(std::shared_ptr<const AudioClip> one, float volume_scale) {
    if (!one) {
        Log::warning("Audio source on " + game_object().path() + " was given no clip to play once");
        return;
    }
    // The pause flag covers the whole source, so a one-shot also resumes voices that were paused.
    paused_ = false;
    voices_.push_back({engine().service<AudioSystem>().next_voice_id(), std::move(one), 0.0,
                       std::max(0.0f, volume_scale), true});
}

double AudioSource::time() const {
    for (const auto& v : voices_)
        if (!v.one_shot) return v.position;
    return 0.0;
}

// Leaves out the voice's own scale, which whoever mixes a one-shot has to apply.
float AudioSource::effective_volume() const {
    if (mute) return 0.0f;
    const auto* audio = engine().find_service<AudioSystem>();
    return mathf::clamp01(volume) * (audio ? audio->master_volume() : 1.0f) * distance_gain();
}

float AudioSource::distance_gain() const {
    const float blend = mathf::clamp01(spatialBlend);
    if (blend <= 0.0f) return 1.0f;
    const auto* audio = engine().find_service<AudioSystem>();
    const AudioListener* listener = audio ? audio->active_listener() : nullptr;
    if (!listener) return 1.0f;
    // The floor keeps the division below away from zero, and far is raised to near because
    // std::clamp needs ordered bounds.
    const float near = std::max(minDistance, 0.01f);
    const float far = std::max(maxDistance, near);
    const float d = std::clamp(
        Vector3::distance(transform().position(), listener->transform().position()), near, far);
    // With minDistance 1 and the listener 4 away, near / d is 0.25: blend 1 gives 0.25, blend 0.5
    // gives 0.625. Past maxDistance the gain stops falling but does not reach zero.
    return 1.0f + blend * (near / d - 1.0f);
}

void AudioSource::advance(double seconds) {
    if (paused_ || voices_.empty()) return;
    // A negative pitch counts as 0, so the voices stand still.
    const double step = seconds * std::max(0.0f, pitch);
    for (auto& v : voices_) v.position += step;
    std::erase_if(voices_, [this](Voice& v) {
        const double length = v.clip ? v.clip->length() : 0.0;
        if (v.position < length) return false;
        if (!v.one_shot && loop && length > 0.0) {
            // Keeps the overshoot: position 4.5 in a 2 second clip becomes 0.5. The length test
            // above keeps fmod from dividing by zero, so an empty clip is dropped even when
            // looping.
            v.position = std::fmod(v.position, length);
            return false;
        }
        return true;
    });
}

void AudioSource::onEnable() {
    engine().service<AudioSystem>().add_source(*this);
    // Runs at each enabling, not just the first; testing the clip here avoids the warning in
    // play().
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    if (auto* audio = engine().find_service<AudioSystem>()) audio->remove_source(*this);
}

}  // namespace runtime
