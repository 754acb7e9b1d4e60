/*
 * Keeps the child launchers as numbered slots and marks the one at CurrentWeapon active in each
 * update. That flag drives a launcher's aiming, locking, reloading and drawing, while firing goes
 * straight to Shoot. Slot access runs through slot(), which turns a bad index or a vanished
 * launcher into null.
 */
#include "weapons/WeaponController.h"

#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/graphics/Renderer.h"
#include "weapons/WeaponLauncher.h"

namespace Armament {

void WeaponController::describe(runtime::TypeBuilder<WeaponController>& t) {
    t.field("TargetTag", &WeaponController::TargetTag);
    t.field("WeaponLists", &WeaponController::WeaponLists);
    t.field("CurrentWeapon", &WeaponController::CurrentWeapon);
    t.field("ShowCrosshair", &WeaponController::ShowCrosshair);
    t.operation("LaunchWeapon",
                static_cast<void (WeaponController::*)()>(&WeaponController::LaunchWeapon));
    t.operation("LaunchWeapon",
                static_cast<void (WeaponController::*)(int)>(&WeaponController::LaunchWeapon));
    t.operation("SwitchWeapon", &WeaponController::SwitchWeapon);
}

void WeaponController::onCreate() {
    WeaponLists.clear();
    for (WeaponLauncher* l : game_object().get_components_in_children<WeaponLauncher>(true)) {
        l->TargetTag = TargetTag;
        WeaponLists.emplace_back(l);
    }
}

// Copies the tags again, so a TargetTag changed since onCreate still reaches the launchers.
void WeaponController::onStart() {
    for (auto& l : WeaponLists) {
        if (!l) continue;
        l->TargetTag = TargetTag;
        l->ShowCrosshair = ShowCrosshair;
    }
}

// An out-of-range CurrentWeapon leaves every launcher inactive.
void WeaponController::onUpdate() {
    for (auto& l : WeaponLists)
        if (l) l->OnActive = false;
    if (WeaponLauncher* current = slot(CurrentWeapon)) current->OnActive = true;
}

WeaponLauncher* WeaponController::slot(int index) const {
    if (index < 0 || index >= static_cast<int>(WeaponLists.size())) return nullptr;
    return WeaponLists[static_cast<std::size_t>(index)].get();
}

WeaponLauncher* WeaponController::GetCurrentWeapon() const {
    return slot(CurrentWeapon);
}

// Slot 2 gives a single shot here, not the burst.
void WeaponController::LaunchWeapon(int index) {
    CurrentWeapon = index;
    if (WeaponLauncher* l = slot(index)) l->Shoot();
}

void WeaponController::LaunchWeapon() {
    WeaponLauncher* l = slot(CurrentWeapon);
    if (!l) return;
    if (CurrentWeapon == 2) {
        start_routine(ShootNapalme(CurrentWeapon));
    } else {
        l->Shoot();
    }
}

// Tries four shots, 0.2 seconds apart. The index is a copy, so switching weapons midway does not
// redirect the burst, and each Shoot may still refuse for ammo or fire interval.
runtime::Routine WeaponController::ShootNapalme(int index) {
    for (int i = 0; i < 4; ++i) {
        if (WeaponLauncher* l = slot(index)) l->Shoot();
        co_await runtime::wait_seconds(0.2);
    }
}

// Wraps after the last slot: with five, 4 becomes 0. The flags change at once instead of waiting
// for onUpdate.
void WeaponController::SwitchWeapon() {
    CurrentWeapon += 1;
    if (CurrentWeapon >= static_cast<int>(WeaponLists.size())) CurrentWeapon = 0;
    for (std::size_t i = 0; i < WeaponLists.size(); ++i)
        if (WeaponLists[i]) WeaponLists[i]->OnActive = static_cast<int>(i) == CurrentWeapon;
}

void WeaponController::HideWeapon(runtime::GameObject* weapon, bool show) {
    if (!weapon) return;
    for (runtime::Renderer* r : weapon->get_components_in_children<runtime::Renderer>(true))
        r->set_enabled(show);
}

}  // namespace Armament
