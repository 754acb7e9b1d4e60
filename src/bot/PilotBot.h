#pragma once

#include <vector>

#include "runtime/EngineSystem.h"
#include "runtime/Ref.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/RaycastHit.h"

namespace runtime {
class MarkerService;
}
namespace Armament {
class WeaponLauncher;
}
namespace MAINCONTROLLER {
class GAME_MANAGER;
}

namespace game {

// A pilot for headless runs: flies the player's jet through the stick axes
// a game controller feeds ("Horizontal" banks, "Vertical" pitches) toward
// the nearest "Enemy", holds the cannon trigger while the nose is on it, and
// pulls up when the ground comes close. It never moves the jet itself.
// Once the battle is over it ends the run a few seconds later.
class PilotBot : public runtime::EngineSystem {
  public:
    struct Settings {
        float min_clearance = 70.0f;      // metres above ground: pull up below this
        float cruise_clearance = 110.0f;  // no diving toward a target below this
        float look_ahead_seconds = 4.0f;  // terrain probe along the flight path
        float fire_cone_degrees = 8.0f;
        float fire_range = 900.0f;
        float rocket_cone_degrees = 40.0f;  // rockets home: a looser cone will do
        float rocket_range = 900.0f;
        double rocket_interval = 1.0;   // seconds between rocket presses
        float battle_radius = 1700.0f;  // beyond this from the battle centre, head back
        float boost_distance =
            -1.0f;  // boost while the target is farther than this (negative: never)
        float circling_seconds = 12.0f;        // target behind this long: break off the fight
        double extend_seconds = 10.0;          // and fly out this long before coming back
        float missile_warning_range = 700.0f;  // break away from a missile this close
        float turn_pull = 0.8f;                // nose-up degrees per degree off heading, in turns
        float shot_speed = 450.0f;             // m/s beyond the jet's own, for leading a target
        float max_bank_degrees = 80.0f;
        float stick_degrees = 80.0f;       // the attitude a full stick commands
        double quit_after_gameover = 5.0;  // seconds; negative: keep running
        // Passes at ground and naval targets: run in from about this far,
        // count the pass flown once this close, then run out for a while.
        float run_in_distance = 1400.0f;
        float pass_distance = 250.0f;
        double run_out_seconds = 9.0;
        float strafe_clearance = 60.0f;  // a strafing run noses down to here
        // A napalm bomb leaves the jet this much faster (m/s, forward),
        // bursts after this fuse (s) or on the ground, and is released when
        // its burst would meet the target within this radius (m).
        float napalm_push = 40.0f;
        float napalm_fuse = 2.0f;
        float napalm_radius = 22.0f;
    };

    PilotBot() = default;
    explicit PilotBot(Settings settings) : settings_(settings) {}

    void on_frame_begin(runtime::Engine& engine) override;

    /* LAST DECISION, for tests and logs */
    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }
    bool trigger_held() const { return trigger_; }
    bool pulling_up() const { return pulling_up_; }

  private:
    void fly(runtime::Engine& engine, runtime::GameObject& jet);
    // The nearest "Enemy", or null.
    runtime::GameObject* nearest_enemy(runtime::Engine& engine, const runtime::Vector3& from);
    // Distance to terrain or a runway along the ray, or a negative value.
    float ground_along(const runtime::Vector3& from, const runtime::Vector3& direction,
                       float reach);
    void set_stick(runtime::Engine& engine, float horizontal, float vertical);
    void hold_trigger(runtime::Engine& engine, runtime::GameObject& jet, bool held);
    // Presses the rocket button (the cannon trigger is let go first, since a
    // rocket press changes the current slot).
    void press_rockets(runtime::Engine& engine);
    void set_boost(bool on);
    // Presses the third weapon button when the cockpit shows it and the
    // moment is right: the air-to-ground missile at a ground or naval target,
    // napalm when its burst would meet the target. True when pressed (or
    // while the missile is locking on).
    bool third_weapon(runtime::Engine& engine, runtime::GameObject& jet,
                      runtime::GameObject& target, bool on_ground, const runtime::Vector3& velocity,
                      const runtime::Vector3& target_velocity);
    // Lets go of the cannon button.
    void release_trigger(MAINCONTROLLER::GAME_MANAGER& manager);
    // The target's velocity: its body's, or for a body moved by its
    // transform, its motion over the last frame.
    runtime::Vector3 target_velocity(runtime::GameObject& target, float dt);
    // A target no pilot flies (a tank, gun, ship or station) that sits on the
    // ground or the sea.
    bool on_the_ground(runtime::GameObject& target);
    // The jet's launcher in `slot`, or null.
    static const Armament::WeaponLauncher* launcher(runtime::GameObject& jet, int slot);
    // The nearest missile homing on the player, from the radar's warnings.
    const runtime::GameObject* incoming_missile(runtime::Engine& engine,
                                                const runtime::Vector3& from);

    Settings settings_;
    // Scene objects looked up once per scene (the references die with it).
    runtime::Ref<runtime::GameObject> centre_;
    runtime::Ref<runtime::MarkerService> radar_;
    std::vector<runtime::GameObject*> enemies_;
    std::vector<runtime::GameObject*> warships_;
    std::vector<runtime::RaycastHit> hits_;
    float horizontal_ = 0.0f, vertical_ = 0.0f;
    bool stick_sent_ = false;
    bool trigger_ = false;
    bool pulling_up_ = false;
    double next_shot_ = 0.0;  // when the battle manager has no cannon button
    double next_rocket_ = 0.0;
    double next_third_ = 0.0;
    bool boosting_ = false;
    double next_flares_ = 0.0;
    float behind_for_ = 0.0f;
    double extend_until_ = -1.0;
    double run_out_until_ = -1.0;
    runtime::Ref<runtime::GameObject> tracked_;
    runtime::Vector3 tracked_at_;
    runtime::Vector3 run_out_heading_;
    double gameover_at_ = -1.0;
};

}  // namespace game
