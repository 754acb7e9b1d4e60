#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/Rigidbody.h"

namespace Stratoform {

// Gives a new rigid body its first push and spin, optionally randomised
// per axis within [-value, value].
class AddForce : public runtime::Component {
  public:
    runtime::Vector3 Force;
    bool RandomForce = false;
    runtime::Vector3 TurqueForce;
    bool RandomTurque = false;
    runtime::Ref<runtime::Rigidbody> rigidBody;

    static constexpr const char* type_name = "Stratoform::AddForce";
    static void describe(runtime::TypeBuilder<AddForce>& t);

    void onStart() override;

    // A vector of uniform draws in [-v, v] per axis.
    static runtime::Vector3 RandomWithin(const runtime::Vector3& v);
};

}  // namespace Stratoform
