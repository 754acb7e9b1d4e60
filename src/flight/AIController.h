#pragma once

#include <limits>
#include <string>
#include <vector>

#include "flight/AIState.h"
#include "flight/TargetBehavior.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Vector3.h"

namespace Stratoform {

class BattleCenter;
class FlightSystem;

// The computer pilot of enemy and friendly aircraft. Once per frame it
// decides where its FlightSystem flies (PositionTarget, FollowTarget), when
// it speeds up and when it fires: it patrols, locks onto an object of its
// target tags, chases and fires, breaks away when too close, stays on a
// leash around the battle centre and steers away from obstacles.
class AIController : public runtime::Component {
  public:
    std::vector<std::string> TargetTag;
    runtime::Ref<runtime::GameObject> Target;
    float TimeToLock = 0.0f;
    float AttackDirection = 0.5f;
    float DistanceLock = std::numeric_limits<float>::max();
    float DistanceAttack = 300.0f;
    runtime::Vector3 BattlePosition;
    runtime::Ref<BattleCenter> CenterOfBattle;
    float FlyDistance = 1000.0f;
    AIState AIstate = AIState::Patrol;
    int WeaponSelected = 0;
    int AttackRate = 80;
    float timestatetemp = 0.0f;
    float timetolockcount = 0.0f;
    runtime::Ref<FlightSystem> flight;
    bool attacking = false;
    runtime::Vector3 directionTurn;
    TargetBehavior targetHavior = TargetBehavior::Static;
    runtime::Vector3 targetpositionTemp;
    bool Avoidance = true;
    float AvoidChackDistance = 100.0f;
    float AvoidCheckOffset = 10.0f;
    float dot = 0.0f;

    static constexpr const char* type_name = "Stratoform::AIController";
    static void describe(runtime::TypeBuilder<AIController>& t);

    void onStart() override;
    void onUpdate() override;

    // Fires at targetPos when it is in range and ahead; speeds up toward it
    // when it is out of range. False when it is beside or behind.
    bool shootTarget(runtime::Vector3 targetPos);
    // Starts a break-away in a random direction.
    void turnPosition();
    // Drops the target and steers back to the battle centre.
    void gotoCenter();
    // A direction clear of obstacles ahead, or zero when nothing is ahead.
    runtime::Vector3 avoidDirection();
    void TargetBehaviorCal();

  private:
    void patrol(float now);
    void attack(float now);
    void breakAway(float now);
    bool outsideLeash() const;
    // The battle centre's floor under the steering point, if it has one.
    void applyFloor();
    int slotCount() const;

    std::vector<runtime::GameObject*> candidates_;  // reused by each tag lookup
};

}  // namespace Stratoform
