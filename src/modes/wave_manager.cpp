/*
 * Waves run as a chain: starting wave one sets it off, and each reported end hides the running
 * wave's object, then either starts the next wave or ends the battle. `tester` carries the state
 * and is raised inside the start, so the running wave's list entry is `tester - 2`. The banners
 * run as routines beside the chain and hold nothing up.
 */
#include "modes/wave_manager.h"

#include <nlohmann/json.hpp>
#include <string>

#include "battle/GAME_MANAGER.h"
#include "flight/waveobject.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Time.h"

namespace MAINCONTROLLER {

void wave_manager::describe(runtime::TypeBuilder<wave_manager>& t) {
    t.field("isbattleship", &wave_manager::isbattleship);
    t.field("gamemanager", &wave_manager::gamemanager);
    t.field("wavestarting", &wave_manager::wavestarting);
    t.field("waveending", &wave_manager::waveending);
    t.field("wave", &wave_manager::wave);
    t.field("wavenumber", &wave_manager::wavenumber);
    t.field("wavenumbertester", &wave_manager::wavenumbertester);
    t.field("tester", &wave_manager::tester);
    t.operation("waveended", &wave_manager::waveended);
    t.operation("wavstart", &wave_manager::wavstart);
    t.routine("wavstarter", &wave_manager::wavstarter);
    t.routine("waveendeder", &wave_manager::waveendeder);
}

void wave_manager::onStart() {
    tester = 1;
    wavstart();
}

void wave_manager::onUpdate() {
    // Polled on every fifth frame, so the label and `wavenumbertester` can trail a wave change by
    // a few frames.
    if (runtime::Time::frame_count() % 5 != 0) return;
    wavenumbertester = tester - 1;
    if (wavenumber) wavenumber->set_text("Wave" + std::to_string(wavenumbertester));
}

void wave_manager::show_wave(int index, bool shown) {
    if (index >= 0 && index < static_cast<int>(wave.size()) && wave[index]) {
        wave[index]->set_active(shown);
    } else if (shown) {
        // Without its object the wave can never end; say so rather than stall quietly.
        runtime::Log::warning("Wave " + std::to_string(index + 1) + " has no wave object");
    }
}

void wave_manager::wavstart() {
    start_routine(wavstarter());
    const int number = tester;
    show_wave(number - 1, true);
    // Raised only after the wave is shown. Starting wave 3 shows entry 2 and leaves 4 here, from
    // which waveended() gets back to entry 2.
    tester += 1;

    runtime::event_json fields = {{"wave", number}};
    if (number - 1 < static_cast<int>(wave.size()) && wave[number - 1]) {
        if (auto* spawner = wave[number - 1]->get_component<Stratoform::waveobject>())
            fields["enemies"] = spawner->enemyCount;
    }
    engine().emit("wave", std::move(fields));
}

void wave_manager::waveended() {
    // Below 2 no wave has started, so there is none to end.
    if (tester < 2) return;
    start_routine(waveendeder());
    show_wave(tester - 2, false);
    // While wave 20 runs `tester` is 21, so its end leads to gameover() instead of a wave 21.
    if (tester == kLastWave + 1) {
        if (gamemanager) gamemanager->gameover();
    } else {
        wavstart();
    }
}

runtime::Routine wave_manager::wavstarter() {
    co_await runtime::wait_seconds(1.0);
    if (wavestarting) wavestarting->set_active(true);
    co_await runtime::wait_seconds(2.0);
    if (wavestarting) wavestarting->set_active(false);
}

runtime::Routine wave_manager::waveendeder() {
    if (waveending) waveending->set_active(true);
    co_await runtime::wait_seconds(1.0);
    if (waveending) waveending->set_active(false);
}

}  // namespace MAINCONTROLLER
