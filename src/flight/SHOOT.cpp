/*
 * Passes button presses on to the weapons of the object tagged "Player". onUpdate refreshes the
 * references, and the handlers use whatever it found last.
 */
#include "flight/SHOOT.h"

#include "flight/AeroplaneController.h"
#include "runtime/Engine.h"
#include "weapons/WeaponController.h"

namespace Stratoform {

void SHOOT::describe(runtime::TypeBuilder<SHOOT>& t) {
    t.field("hSlider", &SHOOT::hSlider);
    t.field("controllerwp", &SHOOT::controllerwp);
    t.field("playercontroller", &SHOOT::playercontroller);
    t.field("player", &SHOOT::player);
    t.field("m_MaxEnginePower", &SHOOT::m_MaxEnginePower);
    t.field("m_Animator", &SHOOT::m_Animator);
    t.field("m_State", &SHOOT::m_State, {GearState::Raised, GearState::Lowered});
    t.operation("LaunchWeapon", &SHOOT::LaunchWeapon);
    t.operation("switcher", &SHOOT::switcher);
    t.operation("flip", &SHOOT::flip);
    t.operation("OnhSliderChanged", &SHOOT::OnhSliderChanged);
}

void SHOOT::onUpdate() {
    // Looked up anew each update, so a replaced jet is picked up; with none, both references
    // become null and the weapon buttons do nothing.
    runtime::GameObject* jet = engine().find_with_tag("Player");
    controllerwp = jet ? jet->get_component<Armament::WeaponController>() : nullptr;
    playercontroller = jet ? jet->get_component<AeroplaneController>() : nullptr;
}

void SHOOT::LaunchWeapon() {
    if (controllerwp) controllerwp->LaunchWeapon();
}

void SHOOT::switcher() {
    if (controllerwp) controllerwp->SwitchWeapon();
}

void SHOOT::flip() {
    // Uses the Animator on this component's own object, not the jet's. The state set is Lowered
    // each time, so repeated calls change nothing more.
    m_Animator = get_component<runtime::Animator>();
    m_State = GearState::Lowered;
    if (m_Animator) m_Animator->set_integer("GearState", 1);
}

}  // namespace Stratoform
