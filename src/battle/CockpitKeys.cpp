/*
 * Polls keys and buttons on each update, calls the bound GAME_MANAGER methods, and prints the same
 * binding table as the list of controls. onStart fills the text columns and opens the hint if its
 * stored key is absent. The hint closes when its time runs out or the game is paused, and closing
 * it stores the key. hint_until_ links these steps: it holds the closing time and is negative once
 * the hint is closed.
 */
#include "battle/CockpitKeys.h"

#include "battle/GAME_MANAGER.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/input/CrossPlatformInput.h"
#include "runtime/input/Input.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

using runtime::KeyCode;

// Each row holds four label columns, then the polled key, up to two buttons, and the methods for
// press and release. Labels and inputs are separate, so rebinding a key means editing both. Rows
// without methods, such as "Steer", exist for the listing only.
const std::vector<CockpitKeys::Binding>& CockpitKeys::bindings() {
    using G = GAME_MANAGER;
    // The input layer's buttons: "Fire1" is Left Ctrl, the left mouse button
    // and A (the jet's own air brake), "Fire2" Left Alt, the right button and
    // B, "Fire3" Left Shift, the middle button and X, "Jump" Space and Y,
    // "Cancel" Escape and Back.
    static const std::vector<Binding> table = {
        {"Steer",
         "Arrows / W A S D",
         "drag the stick",
         "left stick",
         KeyCode::None,
         {"", ""},
         nullptr,
         nullptr},
        {"Gun (hold)",
         "Space / Left Alt",
         "hold GUN / right button",
         "Y / B",
         KeyCode::None,
         {"Jump", "Fire2"},
         &G::shootminigun,
         &G::stopshooting},
        {"Rockets",
         "R / Left Shift",
         "ROCKETS / middle button",
         "X",
         KeyCode::R,
         {"Fire3", ""},
         &G::shootrocket,
         nullptr},
        {"Strike", "E", "STRIKE", "", KeyCode::E, {"", ""}, &G::shootnapalm, nullptr},
        {"Flares", "F", "FLARES", "", KeyCode::F, {"", ""}, &G::flares, nullptr},
        {"Boost", "T", "BOOST", "", KeyCode::T, {"", ""}, &G::speedup, nullptr},
        {"Cruise", "G", "CRUISE", "", KeyCode::G, {"", ""}, &G::simplespeedactivate, nullptr},
        {"Slow", "Z", "SLOW", "", KeyCode::Z, {"", ""}, &G::slowdown, nullptr},
        {"Turn round", "Q", "TURN", "", KeyCode::Q, {"", ""}, &G::rotation, nullptr},
        {"View", "V", "VIEW", "", KeyCode::V, {"", ""}, &G::switcher, nullptr},
        {"Pause",
         "Esc / P",
         "PAUSE",
         "Back",
         KeyCode::P,
         {"Cancel", ""},
         &G::pauseandplay,
         nullptr},
        {"Air brake", "Left Ctrl", "", "A", KeyCode::None, {"", ""}, nullptr, nullptr},
    };
    return table;
}

std::string CockpitKeys::listing_text(int column) {
    std::string out;
    for (const Binding& b : bindings()) {
        const char* cells[4] = {b.action, b.keys, b.mouse, b.controller};
        const char* cell = column >= 0 && column < 4 ? cells[column] : "";
        // Each row adds at least a dash, so `out` is empty only before the first row. The dash
        // also keeps rows level when columns stand side by side.
        if (!out.empty()) out += "\n";
        out += *cell ? cell : "-";
    }
    return out;
}

// Texts and columns pair up by position: with {0, 1, 3} the third text shows the controller
// column. A null text still uses up its column, and surplus columns are dropped.
void CockpitKeys::fill(const std::vector<runtime::Ref<runtime::Text>>& texts,
                       std::initializer_list<int> columns) {
    std::size_t i = 0;
    for (int column : columns) {
        if (i >= texts.size()) break;
        if (texts[i]) texts[i]->set_text(listing_text(column));
        ++i;
    }
}

void CockpitKeys::describe(runtime::TypeBuilder<CockpitKeys>& t) {
    t.field("gamemanager", &CockpitKeys::gamemanager);
    t.field("listing", &CockpitKeys::listing);
    t.field("hintlisting", &CockpitKeys::hintlisting);
    t.field("hint", &CockpitKeys::hint);
    t.field("hintSeconds", &CockpitKeys::hintSeconds);
}

void CockpitKeys::onStart() {
    fill(listing, {0, 1, 2, 3});
    fill(hintlisting, {0, 1, 3});
    if (!hint) return;
    // The key is written only when the hint closes, so a battle left before that does not count as
    // having shown it.
    const bool first_battle = !Stored::has(keys::controlshint);
    hint->set_active(first_battle);
    if (first_battle) hint_until_ = runtime::Time::time() + hintSeconds;
}

void CockpitKeys::close_hint() {
    // Makes repeated calls harmless: onUpdate calls this on every update while paused, but the key
    // is stored once per hint.
    if (hint_until_ < 0.0) return;
    hint_until_ = -1.0;
    if (hint) hint->set_active(false);
    Stored::set(keys::controlshint, 1);
}

void CockpitKeys::onUpdate() {
    // Stands before the manager check so that the hint still times out when no manager is set.
    if (hint_until_ >= 0.0 && runtime::Time::time() >= hint_until_) close_hint();
    GAME_MANAGER* manager = gamemanager.get();
    if (!manager) return;
    // While the pause panel is up only the pause keys work (and the hint,
    // which the control page repeats, goes).
    const bool paused = manager->pauseinterface && manager->pauseinterface->active_self();
    if (paused) close_hint();
    for (const Binding& b : bindings()) {
        // The pause row is recognised by its method, so it must keep pauseandplay as its press
        // action or the game could not be resumed from here.
        if (paused && b.press != &GAME_MANAGER::pauseandplay) continue;
        bool down = b.key != KeyCode::None && runtime::Input::get_key_down(b.key);
        bool up = b.key != KeyCode::None && runtime::Input::get_key_up(b.key);
        for (const char* button : b.buttons) {
            if (!*button) continue;
            // Key and buttons are merged first, so pressing two inputs of one row in the same
            // update calls the method once.
            down = down || runtime::CrossPlatformInput::get_button_down(button);
            up = up || runtime::CrossPlatformInput::get_button_up(button);
        }
        // Press runs before release: a tap that starts and ends within one update then finishes in
        // the released state instead of leaving the gun firing.
        if (down && b.press) (manager->*b.press)();
        if (up && b.release) (manager->*b.release)();
    }
}

}  // namespace MAINCONTROLLER
