/*
 * Looks up the target's animator at start, so that a press only has to record the state and set
 * the animator's integer.
 */
#include "battle/ROTATE.h"

namespace MAINCONTROLLER {

void ROTATE::describe(runtime::TypeBuilder<ROTATE>& t) {
    t.field("m_State", &ROTATE::m_State, {rotation::rotateit, rotation::nonrotateit});
    t.field("m_Animator", &ROTATE::m_Animator);
    t.field("target", &ROTATE::target);
    t.operation("Rotatebutton", &ROTATE::Rotatebutton);
}

void ROTATE::onStart() {
    // Without a target, m_Animator keeps the value it was given as a field.
    if (target) m_Animator = target->get_component<runtime::Animator>();
}

void ROTATE::Rotatebutton() {
    m_State = rotation::rotateit;
    if (m_Animator) m_Animator->set_integer("rotation", 1);
}

}  // namespace MAINCONTROLLER
