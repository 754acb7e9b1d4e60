#pragma once

#include "runtime/Ref.h"
#include "runtime/Resources.h"
#include "runtime/graphics/LineRenderer.h"
#include "runtime/math/Vector3.h"
#include "weapons/DamageBase.h"

namespace runtime {
struct Template;
}

namespace Armament {

// An instant shot: one ray along its nose that damages what it meets,
// an effect where it ends and a trace line to there.
class RayShoot : public DamageBase {
  public:
    int Range = 10000;
    runtime::Vector3 AimPoint;
    runtime::Resource<runtime::Template> Explosion;
    float LifeTime = 1.0f;
    runtime::Ref<runtime::LineRenderer> Trail;

    static constexpr const char* type_name = "Armament::RayShoot";
    static void describe(runtime::TypeBuilder<RayShoot>& t);

    void onEnable() override;
    void onStart() override;
    void onUpdate() override;

  private:
    void Fire();

    bool started_ = false;
    // A reused copy fires in its next frame, once the launcher has handed it
    // its owner.
    bool pending_ = false;
};

}  // namespace Armament
