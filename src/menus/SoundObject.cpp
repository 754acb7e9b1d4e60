/*
 * Joins an object's sound source to the shared sound manager once, at start: it looks up the
 * source beside it, then hands itself to the manager's enlist.
 */
#include "menus/SoundObject.h"

#include "menus/SoundManager.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

void SoundObject::describe(runtime::TypeBuilder<SoundObject>& t) {
    t.field("Music", &SoundObject::Music);
    t.field("Ui", &SoundObject::Ui);
    t.field("Gameplay", &SoundObject::Gameplay);
    t.field("audiosource", &SoundObject::audiosource);
}

void SoundObject::onStart() {
    audiosource = get_component<runtime::AudioSource>();
    if (!audiosource)
        runtime::Log::warning("Sound object on " + game_object().path() +
                              " has no sound source beside it");
    // Tested before the manager, so an object in no group gives no warning in a scene without one.
    if (!Music && !Ui && !Gameplay) return;
    if (!SoundManager::instance) {
        runtime::Log::warning("Sound object on " + game_object().path() +
                              " finds no sound manager; it keeps its own volume");
        return;
    }
    SoundManager::instance->enlist(*this);
}

}  // namespace MAINCONTROLLER
