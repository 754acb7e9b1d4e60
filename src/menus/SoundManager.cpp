/*
 * Applies stored volumes to three groups of sound sources and plays music clips by index. A
 * SoundObject joins its group through enlist, which also gives it the group's current volume;
 * SetSound later re-reads one stored volume and pushes it to the whole group. PlayMusic is
 * separate: it uses the manager's own Source and sets no volume.
 */
#include "menus/SoundManager.h"

#include "menus/SoundObject.h"
#include "profile/StoredKeys.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

runtime::Ref<SoundManager> SoundManager::instance;

void SoundManager::describe(runtime::TypeBuilder<SoundManager>& t) {
    t.field("clips", &SoundManager::clips);
    t.field("Source", &SoundManager::Source);
    t.field("musicsources", &SoundManager::musicsources);
    t.field("uisources", &SoundManager::uisources);
    t.field("gameplaysources", &SoundManager::gameplaysources);
    t.operation<const std::string&>("SetSound", &SoundManager::SetSound);
    t.operation("SetForGameMode", &SoundManager::SetForGameMode);
    t.operation<int>("PlayMusic", &SoundManager::PlayMusic);
}

void SoundManager::onCreate() {
    instance = this;
}

// The three known keys are read through their own definitions in StoredKeys, so whatever those
// declare applies.
float SoundManager::stored_volume(std::string_view key) {
    if (key == keys::MusicVolume.name) return Stored::get(keys::MusicVolume);
    if (key == keys::UiVolume.name) return Stored::get(keys::UiVolume);
    if (key == keys::GameplayVolume.name) return Stored::get(keys::GameplayVolume);
    // Any other key is read as a volume too, with the same checks.
    return Stored::get(StoredKey<float>{key, 1.0f, 0.0f, 1.0f});
}

void SoundManager::SetSound(const std::string& choice) {
    // Gameplay is the fallback group: any choice other than the music or UI key selects it.
    const std::vector<runtime::Ref<SoundObject>>& group =
        choice == keys::MusicVolume.name ? musicsources
        : choice == keys::UiVolume.name  ? uisources
                                         : gameplaysources;
    const float volume = stored_volume(choice);
    for (const auto& sound : group)
        if (sound && sound->audiosource) sound->audiosource->volume = volume;
}

void SoundManager::SetForGameMode() {
    SetSound(std::string(keys::MusicVolume.name));
    SetSound(std::string(keys::UiVolume.name));
    SetSound(std::string(keys::GameplayVolume.name));
}

void SoundManager::PlayMusic(int index) {
    // The range tests come first and short-circuit, so clips is indexed only with a valid
    // position. An index of -1 is caught while still signed; cast to size_t it would become a huge
    // number.
    if (index < 0 || index >= static_cast<int>(clips.size()) ||
        !clips[static_cast<std::size_t>(index)]) {
        runtime::Log::warning("Sound manager on " + game_object().path() + " has no clip " +
                              std::to_string(index) + " to play");
        return;
    }
    if (!Source) {
        runtime::Log::warning("Sound manager on " + game_object().path() +
                              " has no source to play clip " + std::to_string(index));
        return;
    }
    Source->clip = clips[static_cast<std::size_t>(index)];
    Source->play();
}

// The flags are tested in the order Music, Ui, Gameplay and the first one set wins, so a sound
// marked both Music and Ui joins only the music group. With no flag set, key stays empty and the
// volume is left alone. Enlisting the same sound twice lists it twice.
void SoundManager::enlist(SoundObject& sound) {
    std::string_view key;
    if (sound.Music) {
        musicsources.push_back(&sound);
        key = keys::MusicVolume.name;
    } else if (sound.Ui) {
        uisources.push_back(&sound);
        key = keys::UiVolume.name;
    } else if (sound.Gameplay) {
        gameplaysources.push_back(&sound);
        key = keys::GameplayVolume.name;
    }
    // A source that joins after the last volume change plays at its group's
    // volume from its first sound, not at full volume until the next change.
    if (!key.empty() && sound.audiosource) sound.audiosource->volume = stored_volume(key);
}

}  // namespace MAINCONTROLLER
