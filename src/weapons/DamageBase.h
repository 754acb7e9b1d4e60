#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"

namespace runtime {
struct Template;
class Collider;
class Collision;
}  // namespace runtime

namespace Armament {

class ObjectPool;

// What every damage carrier shares: its effect, who fired it, how hard it
// hits, and which tags it seeks or spares.
class DamageBase : public runtime::Component {
  public:
    runtime::Resource<runtime::Template> Effect;
    runtime::Ref<runtime::GameObject> Owner;
    int Damage = 20;
    runtime::Ref<ObjectPool> objectPool;
    std::vector<std::string> TargetTag{"Enemy"};
    std::vector<std::string> IgnoreTag;

    static constexpr const char* type_name = "Armament::DamageBase";
    static void describe(runtime::TypeBuilder<DamageBase>& t);

    void onCreate() override;

    // False for no target or one carrying an IgnoreTag tag.
    bool DoDamageCheck(const runtime::GameObject* target) const;
    // No contacts between this carrier and the owner's whole aircraft.
    void IgnoreSelf(runtime::GameObject* owner);

    // The object a contact or overlap reached: the body's object when the
    // collider is part of one (an aircraft's root), else the collider's own.
    static runtime::GameObject* ObjectHit(const runtime::Collision& collision);
    static runtime::GameObject* ObjectHit(runtime::Collider& collider);
};

}  // namespace Armament
