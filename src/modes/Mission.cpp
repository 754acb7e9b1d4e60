/*
 * Runs a scripted mission along two paths that share the kill count and the player's last
 * position. A routine started in onStart() plays the briefing and then the timed spawns, while
 * onUpdate() checks reinforcement, victory and the end of the battle on each frame, without
 * waiting for the routine. Both read their numbers from plan(), which the derived missions supply.
 * The stored "win" value is cleared at start, set on victory and read back for the final report.
 */
#include "modes/Mission.h"

#include "battle/GAME_MANAGER.h"
#include "modes/ModeSpawn.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

using runtime::LoadContext;

void Mission::describe(runtime::TypeBuilder<Mission>& t) {
    t.field("gamemanager", &Mission::gamemanager);
    t.field("missionspawnpoints", &Mission::missionspawnpoints);
    t.field("missionenemies", &Mission::missionenemies);
    t.field("uielements", &Mission::uielements);
    t.field("Tag", &Mission::Tag);
    t.field("messagemission", &Mission::messagemission);
    t.field("missioninfo", &Mission::missioninfo);
    t.field("missionname", &Mission::missionname);
    t.field("objone", &Mission::objone);
    // onStart() starts the routine by this name, so the two strings must match.
    t.routine("missionscenario", &Mission::missionscenario);
    // Without three spawn places and an enemy to spawn, a mission cannot be
    // played to its end.
    t.check([](const Mission& m, LoadContext& ctx) {
        if (m.missionspawnpoints.size() < 3) {
            LoadContext::Scope field(ctx, ".missionspawnpoints");
            ctx.fail("needs spawn points 0, 1 and 2, found " +
                     std::to_string(m.missionspawnpoints.size()));
        }
        if (m.missionenemies.empty() || !m.missionenemies[0]) {
            LoadContext::Scope field(ctx, ".missionenemies");
            ctx.fail("needs an enemy template in entry 0");
        }
    });
}

void Mission::onStart() {
    // A manager assigned in the scene data takes precedence; the lookup by object name is only a
    // fallback.
    if (!gamemanager) {
        if (runtime::GameObject* holder = engine().find("GameManager"))
            gamemanager = holder->get_component<GAME_MANAGER>();
    }
    // "win" always describes the mission being played, not an earlier one.
    Stored::set(keys::win, 0);
    start_routine("missionscenario");
}

void Mission::show(std::size_t ui, bool shown) {
    if (ui < uielements.size() && uielements[ui]) uielements[ui]->set_active(shown);
}

// A mission without a message text still runs through its briefing, only unseen.
void Mission::say(const std::string& text) {
    if (messagemission) messagemission->set_text(text);
}

runtime::Routine Mission::missionscenario() {
    // The reference is held across the waits below, so a plan must outlive the routine; the
    // derived missions return function-local statics.
    const MissionPlan& p = plan();
    show(0, false);
    show(1, true);
    say(missionname);
    co_await runtime::wait_seconds(p.title_seconds);
    // Always four steps: a missing line blanks the text but still takes its time. With the default
    // timings the briefing lasts 1 + 3 * 6 + 6 = 25 seconds.
    for (std::size_t line = 0; line < 4; ++line) {
        say(line < missioninfo.size() ? missioninfo[line] : std::string());
        co_await runtime::wait_seconds(line == 3 ? p.last_line_seconds : 6.0);
    }
    show(0, true);
    show(1, false);
    if (gamemanager) gamemanager->analogfix();

    for (std::size_t i = 0; i < p.schedule.size(); ++i) {
        // With tag_first_only set, entry 0 gets `Tag` and the later ones pass an empty string,
        // which SpawnAround() takes as "leave the tag alone".
        runtime::GameObject* spawned = spawn(p.schedule[i], i == 0 || !p.tag_first_only);
        if (i == 0) objone = spawned;
        // The wait follows its own spawn, so {4.0, 20.0, 0} places jets at 0, 4 and 24 seconds.
        if (p.schedule[i].wait > 0.0) co_await runtime::wait_seconds(p.schedule[i].wait);
    }
    if (p.wait_after_schedule > 0.0) co_await runtime::wait_seconds(p.wait_after_schedule);
}

runtime::GameObject* Mission::spawn(const MissionPlan::Spawn& where, bool tagged) {
    // The last position seen by onUpdate(), so it still serves when the player's object is gone.
    runtime::Vector3 base = player_position_;
    if (where.base != MissionPlan::Base::Player) {
        // Point0 to Point2 double as indices 0 to 2, so their order in the enum must stay as it
        // is.
        const auto point = static_cast<std::size_t>(where.base);
        if (point >= missionspawnpoints.size() || !missionspawnpoints[point]) return nullptr;
        base = missionspawnpoints[point]->transform().position();
    }
    if (missionenemies.empty() || !missionenemies[0]) return nullptr;
    return SpawnAround(engine(), *missionenemies[0], base, where.radius, tagged ? Tag : "");
}

// Reads gamemanager unchecked; onUpdate() calls it only after its own null test.
bool Mission::won() const {
    const MissionPlan& p = plan();
    const int kills = gamemanager->teamkill;
    switch (p.win) {
        case MissionPlan::Win::None:
            return false;
        case MissionPlan::Win::Reaches:
            return kills >= p.win_kills;
        // Strictly above: win_kills = 5 needs a sixth kill.
        case MissionPlan::Win::Above:
            return kills > p.win_kills;
        // Counts the entries of the list, even empty ones, although only entry 0 is ever spawned.
        case MissionPlan::Win::EnemyEntries:
            return kills >= static_cast<int>(missionenemies.size());
    }
    return false;
}

void Mission::onUpdate() {
    GAME_MANAGER* gm = gamemanager.get();
    if (!gm) return;
    if (gm->player) player_position_ = gm->player->transform().position();
    // Leaving here once the battle is over keeps late kills from calling reinforcements or storing
    // a win.
    if (gm->gameover_started()) {
        // The battle is over: won by this mission's condition or a
        // "bomber" / "maintarget" target (both store "win" = 1), or lost.
        if (!reported_) {
            // This branch runs on each later frame too; the flag limits the event to one.
            reported_ = true;
            const bool win = Stored::get(keys::win) == 1;
            engine().emit("mission",
                          {{"mission", type().short_name}, {"result", win ? "won" : "lost"}});
        }
        return;
    }
    const MissionPlan& p = plan();
    // Once, when the count first reaches the value: it may stay there for
    // many frames.
    if (!reinforced_ && p.reinforcement_at >= 0 && gm->teamkill >= p.reinforcement_at) {
        reinforced_ = true;
        // The group appears within this one frame; any `wait` in its entries is ignored.
        for (const auto& where : p.reinforcement) spawn(where, true);
    }
    if (won()) {
        // The report above reads this value once the game over has started; without it a victory
        // would be sent as "lost".
        Stored::set(keys::win, 1);
        gm->gameover();
    }
}

}  // namespace MAINCONTROLLER
