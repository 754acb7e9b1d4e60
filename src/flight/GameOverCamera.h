#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Vector3.h"

namespace runtime {
class GameObject;
class Transform;
}  // namespace runtime

namespace Stratoform {

// The view of a battle that has ended: the overview camera leaves its
// follow rig and circles slowly round what the battle ended on, looking at
// it from above. A player shot down sees the aircraft that shot them while
// it flies on; a player who crashed, or whose killer is gone, sees the spot
// of the wreck; a player still flying when the battle ends (won, time up)
// sees the nearest aircraft still in the air, else the ground below.
// The camera keeps `clearance` above the ground under it and climbs until
// no terrain stands between it and what it looks at.
class GameOverCamera : public runtime::Component {
  public:
    // What the camera circles: an aircraft, or else `focusPoint`.
    runtime::Ref<runtime::Transform> focus;
    runtime::Vector3 focusPoint;
    // Horizontal distance and height above the focus of the circle.
    float orbitDistance = 70.0f;
    float orbitHeight = 22.0f;
    // Degrees per second round the focus.
    float orbitSpeed = 9.0f;
    // Fraction of the gap to the circle closed per second (the first move
    // from where the battle left the camera is a glide, not a cut).
    float moveSpeed = 1.2f;
    // Least height above the ground (terrain, runway or sea) under the camera.
    float clearance = 12.0f;
    // How far an aircraft may be from the end of the battle to be watched.
    float watchRange = 2500.0f;
    // Current angle round the focus, degrees (0: looking north, along +z).
    float angle = 0.0f;
    // Height added to clear terrain standing between camera and focus.
    float climb = 0.0f;

    static constexpr const char* type_name = "Stratoform::GameOverCamera";
    static void describe(runtime::TypeBuilder<GameOverCamera>& t);

    // Makes `camera` the game-over view of the battle that `player` (the
    // player's jet, null when it is gone) ended in: adds the component when
    // the camera has none, then Begin.
    static GameOverCamera& take_over(runtime::GameObject& camera, runtime::GameObject* player);

    // Picks what to watch (see the class comment), from where the camera
    // is now; `player` may be null. Asked again, it keeps its first choice.
    void Begin(runtime::GameObject* player);

    bool started() const { return started_; }

    void onLateUpdate() override;

  private:
    runtime::Vector3 focus_position() const;
    // Height of the ground under (x, z), or -infinity over nothing.
    float ground_height(const runtime::Vector3& at) const;
    bool terrain_between(const runtime::Vector3& from, const runtime::Vector3& to) const;
    runtime::Transform* nearest_aircraft(const runtime::Vector3& from) const;

    bool started_ = false;
    mutable std::vector<runtime::GameObject*> found_;
};

}  // namespace Stratoform
