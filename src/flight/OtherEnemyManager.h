#pragma once

#include <string>

#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Routine.h"
#include "weapons/DamageManager.h"

namespace runtime {
class MarkerService;
}
namespace MAINCONTROLLER {
class GAME_MANAGER;
}

namespace Stratoform {

// Hit points of a target no pilot flies: a tank, an anti-aircraft gun, a
// warship, a bomber or a mission's main target. Its `genre` decides the
// rest: every target but a "tank" has an enemy radar marker; a
// "battleship" sinks (falls for 5 s, then goes); a "bomber" or
// "maintarget" wins the battle ("win" = 1, game over). Every death counts
// as a kill of the player's side.
class OtherEnemyManager : public Armament::DamageManager {
  public:
    float range = 0.0f;  // kept for the scenes; the target does not read it
    runtime::Ref<runtime::MarkerService> offScreenArrow;
    runtime::Ref<MAINCONTROLLER::GAME_MANAGER> gamemanager;
    std::string genre;

    static constexpr double kSinkSeconds = 5.0;

    static constexpr const char* type_name = "Stratoform::OtherEnemyManager";
    static void describe(runtime::TypeBuilder<OtherEnemyManager>& t);

    void onStart() override;
    void onUpdate() override;

    using Armament::DamageManager::ApplyDamage;
    void ApplyDamage(int damage) override;
    // The death sequence.
    void Dead();
    runtime::Routine BattleshipDeath();

    bool has_marker() const { return genre != "tank"; }
    bool wins_battle() const { return genre == "bomber" || genre == "maintarget"; }
};

}  // namespace Stratoform
