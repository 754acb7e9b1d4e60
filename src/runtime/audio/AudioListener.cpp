/*
 * Registers the listener with the engine's AudioSystem while it is enabled, and forwards master
 * volume and active listener queries there.
 */
#include "runtime/audio/AudioListener.h"

#include "runtime/Engine.h"
#include "runtime/audio/AudioSystem.h"

namespace runtime {

float AudioListener::volume() {
    return Engine::current().service<AudioSystem>().master_volume();
}

void AudioListener::set_volume(float volume) {
    Engine::current().service<AudioSystem>().set_master_volume(volume);
}

AudioListener* AudioListener::active() {
    auto* audio = Engine::current().find_service<AudioSystem>();
    return audio ? audio->active_listener() : nullptr;
}

void AudioListener::onEnable() {
    engine().service<AudioSystem>().add_listener(*this);
}

void AudioListener::onDisable() {
    // Uses the lookup that can return null: without an audio system there is no list to leave.
    if (auto* audio = engine().find_service<AudioSystem>()) audio->remove_listener(*this);
}

}  // namespace runtime
