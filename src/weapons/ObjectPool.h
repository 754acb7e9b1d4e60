#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/graphics/LineRenderer.h"
#include "runtime/graphics/TrailRenderer.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Rigidbody.h"

namespace runtime {
struct Template;
}

namespace Armament {

class ObjectPoolManager;

// Pooling state of a projectile or effect copy. A copy made by the scene's
// pool manager is deactivated and kept when it is done; any other copy is
// destroyed instead.
class ObjectPool : public runtime::Component {
  public:
    bool Active = true;
    runtime::Resource<runtime::Template> Prefab;  // the template it was made from
    float LifeTime = 0.0f;                        // seconds; 0 keeps it until removed
    runtime::Vector3 restPosition;
    runtime::Quaternion restRotation;
    runtime::Vector3 restScale = runtime::Vector3::one();
    runtime::Ref<runtime::Rigidbody> rigidbody;
    runtime::Ref<runtime::LineRenderer> lineRenderer;
    runtime::Ref<runtime::TrailRenderer> trailRenderer;

    static constexpr const char* type_name = "Armament::ObjectPool";
    static void describe(runtime::TypeBuilder<ObjectPool>& t);

    void onCreate() override;
    void onUpdate() override;

    // True while the copy belongs to a live pool manager.
    bool pooled() const;
    // Restarts the lifetime: done after `lifetime` seconds (none when <= 0).
    void SetDestroy(float lifetime);
    // Done now: back to the pool (reset and deactivated) or destroyed.
    void Release();

  private:
    friend class ObjectPoolManager;
    // Places and wakes a kept copy for a new use.
    void Reuse(const runtime::Vector3& position, const runtime::Quaternion& rotation);
    void ResetMotion();

    runtime::Ref<ObjectPoolManager> manager_;
    double expires_at_ = -1.0;
};

}  // namespace Armament
