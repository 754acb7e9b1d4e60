#pragma once

#include <vector>

#include "runtime/EngineSystem.h"
#include "runtime/math/Vector3.h"
#include "runtime/physics/RaycastHit.h"

namespace game {

// A pilot for headless runs: flies the player's jet through the stick axes
// a game controller feeds ("Horizontal" banks, "Vertical" pitches) toward
// the nearest "Enemy", holds the cannon trigger while the nose is on it, and
// pulls up when the ground comes close. It never moves the jet itself.
// Once the battle is over it ends the run a few seconds later.
class PilotBot : public runtime::EngineSystem {
  public:
    struct Settings {
        float min_clearance = 140.0f;     // metres above ground: pull up below this
        float cruise_clearance = 260.0f;  // no diving toward a target below this
        float look_ahead_seconds = 4.0f;  // terrain probe along the flight path
        float fire_cone_degrees = 5.0f;
        float fire_range = 1200.0f;
        float shot_speed = 450.0f;  // m/s beyond the jet's own, for leading a target
        float max_bank_degrees = 70.0f;
        float stick_degrees = 80.0f;       // the attitude a full stick commands
        double quit_after_gameover = 5.0;  // seconds; negative: keep running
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

    Settings settings_;
    std::vector<runtime::GameObject*> enemies_;
    std::vector<runtime::RaycastHit> hits_;
    float horizontal_ = 0.0f, vertical_ = 0.0f;
    bool stick_sent_ = false;
    bool trigger_ = false;
    bool pulling_up_ = false;
    double next_shot_ = 0.0;  // when the battle manager has no cannon button
    double gameover_at_ = -1.0;
};

}  // namespace game
