#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace runtime {

// Where the sound is heard from (one per camera, switched on with it), and
// the master volume of everything that plays.
class AudioListener : public Component {
  public:
    static constexpr const char* type_name = "Audio::AudioListener";
    static void describe(TypeBuilder<AudioListener>&) {}

    // The master volume of the running engine, 0..1 (clamped).
    static float volume();
    static void set_volume(float volume);
    // The first enabled listener, or null.
    static AudioListener* active();

    void onEnable() override;
    void onDisable() override;
};

}  // namespace runtime
