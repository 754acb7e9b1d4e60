/*
 * Pairs a two-value state with the animator that a press drives.
 */
#pragma once

#include "runtime/Animator.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// A button that starts the "rotation" animation of its target.
class ROTATE : public runtime::Component {
  public:
    // The state starts as nonrotateit; the first press makes it rotateit and later presses leave
    // it there.
    enum class rotation { rotateit = 1, nonrotateit = -1 };

    rotation m_State = rotation::nonrotateit;
    runtime::Ref<runtime::Animator> m_Animator;
    // When set, its Animator replaces m_Animator at start.
    runtime::Ref<runtime::GameObject> target;

    static constexpr const char* type_name = "MAINCONTROLLER::ROTATE";
    static void describe(runtime::TypeBuilder<ROTATE>& t);

    void onStart() override;
    void Rotatebutton();
};

}  // namespace MAINCONTROLLER
