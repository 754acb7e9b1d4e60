#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"

namespace MAINCONTROLLER {

class SoundObject;

// The scene's three groups of sound sources (music, interface, gameplay),
// each following its stored volume, and a player of short interface sounds
// by index (the menu's unlock sound is clip 2, the equip sound clip 3).
class SoundManager : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::SoundManager";
    // The most recently created sound manager.
    static runtime::Ref<SoundManager> instance;

    std::vector<runtime::Resource<runtime::AudioClip>> clips;
    runtime::Ref<runtime::AudioSource> Source;
    std::vector<runtime::Ref<SoundObject>> musicsources;
    std::vector<runtime::Ref<SoundObject>> uisources;
    std::vector<runtime::Ref<SoundObject>> gameplaysources;

    static void describe(runtime::TypeBuilder<SoundManager>& t);

    void onCreate() override;

    // "MusicVolume" sets every music source, "UiVolume" every interface
    // source, any other key every gameplay source, to the volume stored
    // under that key (1 when it is absent).
    void SetSound(const std::string& choice);
    // The three volumes, music first.
    void SetForGameMode();
    // `Source` plays clips[index] in place of what it played.
    void PlayMusic(int index);

    // The volume stored under `key`, 0..1: absent reads 1, and a value that
    // is not a number from 0 to 1 reads 1 with one warning.
    static float stored_volume(std::string_view key);
    // Adds a sound object to the group its flags name and gives its source
    // that group's volume.
    void enlist(SoundObject& sound);
};

}  // namespace MAINCONTROLLER
