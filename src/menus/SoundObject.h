#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/audio/AudioSource.h"

namespace MAINCONTROLLER {

// Beside a sound source in any scene: the group whose volume it follows
// (music, interface or gameplay; the first flag set wins, none joins no
// group and keeps the source's own volume).
class SoundObject : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::SoundObject";
    bool Music = false;
    bool Ui = false;
    bool Gameplay = false;
    runtime::Ref<runtime::AudioSource> audiosource;

    static void describe(runtime::TypeBuilder<SoundObject>& t);

    void onStart() override;
};

}  // namespace MAINCONTROLLER
