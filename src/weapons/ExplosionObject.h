/*
 * Declares the component that bursts into debris from onEnable, which reads the settings below at
 * that moment, so they must be filled in before it runs.
 */
#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/math/Vector3.h"

namespace runtime {
struct Template;
}

namespace Armament {

// Scatters debris copies around itself when it appears (a destroyed
// aircraft's wreckage).
class ExplosionObject : public runtime::Component {
  public:
    runtime::Vector3 Force;
    runtime::Resource<runtime::Template> Debris;
    int Num = 20;
    // Zero or less leaves each piece at its spawned size. A positive value is applied equally to
    // all three axes.
    int Scale = 0;
    std::vector<runtime::Resource<runtime::AudioClip>> Sounds;
    float LifeTimeObject = 2.0f;
    bool RandomScale = false;

    static constexpr const char* type_name = "Armament::ExplosionObject";
    static void describe(runtime::TypeBuilder<ExplosionObject>& t);

    void onEnable() override;
};

}  // namespace Armament
