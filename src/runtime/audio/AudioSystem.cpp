/*
 * Sources and listeners are held as Refs that can turn null, so adding or removing one also sweeps
 * out the null entries of its list, and the walks test each entry before use. on_frame_begin()
 * moves playback on, and playing() flattens the sources' voices into one list for the mixer.
 */
#include "runtime/audio/AudioSystem.h"

#include <algorithm>

#include "runtime/Engine.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/math/Mathf.h"

namespace runtime {

AudioSystem::AudioSystem(Engine&) {}

void AudioSystem::set_master_volume(float volume) {
    master_ = mathf::clamp01(volume);
}

void AudioSystem::add_source(AudioSource& source) {
    // Dropping an earlier entry first means a source added twice is still advanced once per frame;
    // it moves to the end.
    std::erase_if(sources_, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
    sources_.emplace_back(&source);
}

void AudioSystem::remove_source(AudioSource& source) {
    std::erase_if(sources_, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

void AudioSystem::add_listener(AudioListener& listener) {
    std::erase_if(listeners_,
                  [&](const Ref<AudioListener>& l) { return !l || l.get() == &listener; });
    listeners_.emplace_back(&listener);
}

void AudioSystem::remove_listener(AudioListener& listener) {
    std::erase_if(listeners_,
                  [&](const Ref<AudioListener>& l) { return !l || l.get() == &listener; });
}

AudioListener* AudioSystem::active_listener() const {
    // The order of adding decides: a later listener is used only while the earlier ones are
    // disabled.
    for (const auto& l : listeners_)
        if (l && l->is_active_and_enabled()) return l.get();
    return nullptr;
}

std::vector<AudioSystem::Playing> AudioSystem::playing() const {
    std::vector<Playing> out;
    for (const auto& s : sources_) {
        if (!s || !s->is_playing()) continue;
        const float v = s->effective_volume();
        // A one-shot does not loop even on a looping source. With an effective volume of 0.8, a
        // voice of scale 0.5 gets gain 0.4.
        for (const auto& voice : s->voices())
            out.push_back({voice.id, s.get(), voice.clip.get(), voice.position, v * voice.scale,
                           !voice.one_shot && s->loop});
    }
    return out;
}

void AudioSystem::on_frame_begin(Engine& engine) {
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    const double dt = engine.time_state().unscaled_delta_time;
    // Walking a copy keeps the loop valid if advance() leads to a source being added or removed.
    auto sources = sources_;
    for (const auto& s : sources)
        if (s) s->advance(dt);
}

}  // namespace runtime
