#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"

namespace Armament {

// A blast effect: a sound and a push on every body within Radius.
class Explosion : public runtime::Component {
  public:
    int Force = 0;
    int Radius = 0;
    std::vector<runtime::Resource<runtime::AudioClip>> Sounds;

    static constexpr const char* type_name = "Armament::Explosion";
    static void describe(runtime::TypeBuilder<Explosion>& t);

    void onEnable() override;

    // One of `sounds` at random from this object's sound source.
    static void PlayOne(runtime::Component& at,
                        const std::vector<runtime::Resource<runtime::AudioClip>>& sounds);
};

}  // namespace Armament
