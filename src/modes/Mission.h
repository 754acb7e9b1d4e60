#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/Routine.h"
#include "runtime/Template.h"
#include "runtime/math/Vector3.h"

namespace runtime {
class Text;
}

namespace MAINCONTROLLER {

class GAME_MANAGER;

// What sets one scripted mission apart from the others: its briefing
// timing, its spawn schedule, its one reinforcement and its win condition.
struct MissionPlan {
    // Where a spawn is placed: one of the mission's spawn points, or where
    // the player's jet is at that moment.
    enum class Base { Point0, Point1, Point2, Player };
    struct Spawn {
        Base base;
        int radius;
        double wait = 0.0;  // seconds before the next spawn
    };
    enum class Win {
        None,          // won only through a "bomber" or "maintarget" target
        Reaches,       // teamkill has reached `win_kills`
        Above,         // teamkill is above `win_kills`
        EnemyEntries,  // teamkill has reached the number of `missionenemies`
    };

    double title_seconds = 1.0;      // the title before the first briefing line
    double last_line_seconds = 6.0;  // the fourth line
    std::vector<Spawn> schedule;
    double wait_after_schedule = 0.0;
    int reinforcement_at = -1;  // teamkill that calls the group; -1: none
    std::vector<Spawn> reinforcement;
    Win win = Win::None;
    int win_kills = 0;
    // Only the schedule's first spawn is tagged by the mission; the others
    // keep the template's own tag.
    bool tag_first_only = false;
};

// The family of the ten scripted missions (mode 3): a briefing shown line
// by line, then a timed schedule of enemy spawns; each frame one
// reinforcement group and the win condition are checked against the kills
// of the player's side. A win stores "win" = 1 and ends the battle; the
// player's death loses it. The end is reported as a "mission" event.
class Mission : public runtime::Component {
  public:
    runtime::Ref<GAME_MANAGER> gamemanager;
    std::vector<runtime::Ref<runtime::GameObject>> missionspawnpoints;  // 0, 1 and 2 are used
    std::vector<runtime::Resource<runtime::Template>> missionenemies;   // entry 0 is spawned
    std::vector<runtime::Ref<runtime::GameObject>> uielements;  // 0: battle HUD, 1: briefing
    std::string Tag = "Enemy";
    runtime::Ref<runtime::Text> messagemission;
    std::vector<std::string> missioninfo;  // the four briefing lines
    std::string missionname;
    // The schedule's first enemy (missions two and eight tag it alone).
    runtime::Ref<runtime::GameObject> objone;

    static constexpr const char* type_name = "MAINCONTROLLER::Mission";
    static void describe(runtime::TypeBuilder<Mission>& t);

    virtual const MissionPlan& plan() const = 0;

    void onStart() override;
    void onUpdate() override;

    runtime::Routine missionscenario();

    // True once the reinforcement group has been spawned.
    bool reinforced() const { return reinforced_; }

  private:
    runtime::GameObject* spawn(const MissionPlan::Spawn& where, bool tagged);
    bool won() const;
    void show(std::size_t ui, bool shown);
    void say(const std::string& text);

    runtime::Vector3 player_position_;  // where the jet was last seen
    bool reinforced_ = false;
    bool reported_ = false;
};

}  // namespace MAINCONTROLLER
