/*
 * Readies the jet for play, offsets its aim point and switches the vapour trail with the bank
 * angle. The trail is hidden at creation, and onStart moves the aim point up or down once if
 * changeposition is set. From then on onFixedUpdate places the aim point ahead of the jet when
 * infront is set, and compares the bank with the threshold. Optimizeforplay runs only when called
 * from outside.
 */
#include "flight/PlayerManager.h"

#include <cmath>

#include "flight/LandingGear.h"
#include "runtime/Animator.h"
#include "runtime/Engine.h"
#include "runtime/Random.h"
#include "runtime/Time.h"
#include "runtime/math/Mathf.h"

namespace Stratoform {

using runtime::Vector3;

void PlayerManager::describe(runtime::TypeBuilder<PlayerManager>& t) {
    t.field("landinggear", &PlayerManager::landinggear);
    t.field("FakePosition", &PlayerManager::FakePosition);
    t.field("VaporEffect", &PlayerManager::VaporEffect);
    t.field("infront", &PlayerManager::infront);
    t.field("changeposition", &PlayerManager::changeposition);
    t.field("vaporison", &PlayerManager::vaporison);
    t.field("angle", &PlayerManager::angle);
    t.operation("Optimizeforplay", &PlayerManager::Optimizeforplay);
    t.operation("SetFakePosition", &PlayerManager::SetFakePosition);
    t.operation("SetFakeRotation", &PlayerManager::SetFakeRotation);
}

void PlayerManager::onCreate() {
    if (VaporEffect) VaporEffect->set_active(false);
}

void PlayerManager::onStart() {
    if (changeposition) SetFakePosition();
}

void PlayerManager::Optimizeforplay() {
    if (runtime::GameObject* wings = game_object().find_child("AircraftWingsJet")) {
        landinggear = wings;
        engine().destroy(wings);
    }
    if (auto* animator = get_component<runtime::Animator>()) engine().destroy(animator);
    if (auto* gear = get_component<LandingGear>()) engine().destroy(gear);
}

void PlayerManager::SetFakePosition() {
    if (!FakePosition) return;
    // A coin toss picks above or below, so the point ends at least 40 units from where it was. The
    // move is relative, and a second call adds to the first.
    int offset = runtime::Random::range(0, 2) == 0 ? runtime::Random::range(40, 100)
                                                   : runtime::Random::range(-100, -40);
    FakePosition->transform().translate(Vector3(0.0f, static_cast<float>(offset), 0.0f),
                                        runtime::Space::World);
}

void PlayerManager::SetFakeRotation() {
    if (!FakePosition) return;
    pos = transform().rotation().x * runtime::mathf::PI;
    // The position is local to the parent: with pos 0 it is (0, 0, 150), straight ahead along z.
    FakePosition->transform().set_local_position(
        Vector3(0.0f, -150.0f * std::tan(pos), 150.0f / std::cos(pos)));
}

void PlayerManager::onFixedUpdate() {
    if (runtime::Time::frame_count() % 5 != 0) return;
    if (infront) SetFakeRotation();
    float bank = transform().euler_angles().z;
    // Euler angles run from 0 to 360, so a bank of 350 becomes -10 and counts as a slight roll,
    // not a steep one.
    if (bank > 180.0f) bank -= 360.0f;
    // vaporison lets set_active run only on a change. At exactly the threshold neither branch
    // applies, and the trail stays as it is.
    if (!vaporison && std::abs(bank) > angle) {
        if (VaporEffect) VaporEffect->set_active(true);
        vaporison = true;
        return;
    }
    if (vaporison && std::abs(bank) < angle) {
        vaporison = false;
        if (VaporEffect) VaporEffect->set_active(false);
    }
}

}  // namespace Stratoform
