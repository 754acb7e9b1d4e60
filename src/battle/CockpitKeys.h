#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/input/KeyCode.h"

namespace runtime {
class Text;
}

namespace MAINCONTROLLER {

class GAME_MANAGER;

// The cockpit on a desktop: keys and game-controller buttons that press the
// HUD's buttons (steering needs nothing here: the arrow keys, W A S D and the
// left stick tilt the jet, the mouse is a finger on the HUD). It writes its
// bindings into the pause panel's control page and, in the player's first
// battle, shows them in a hint for the first seconds.
class CockpitKeys : public runtime::Component {
  public:
    runtime::Ref<GAME_MANAGER> gamemanager;  // the battle manager whose buttons are pressed
    // The columns of the control page's table of bindings: action, keyboard,
    // mouse, controller (missing ones are left out); the hint's, narrower:
    // action, keyboard, controller (the mouse presses the HUD's own buttons).
    std::vector<runtime::Ref<runtime::Text>> listing;
    std::vector<runtime::Ref<runtime::Text>> hintlisting;
    runtime::Ref<runtime::GameObject> hint;  // the first-battle hint panel
    float hintSeconds = 14.0f;

    static constexpr const char* type_name = "MAINCONTROLLER::CockpitKeys";

    // One action: what it is and how it is shown (keys, mouse, controller),
    // the key that does it and the input layer's buttons that do it (each
    // stands for keys, a mouse button and a controller button at once: "Jump"
    // is Space and Y), what pressing calls on the battle manager and what
    // releasing calls (a held button: the cannon).
    struct Binding {
        const char* action;
        const char* keys;
        const char* mouse;
        const char* controller;
        runtime::KeyCode key;    // None for none
        const char* buttons[2];  // "" for none
        void (GAME_MANAGER::*press)();
        void (GAME_MANAGER::*release)();
    };
    static const std::vector<Binding>& bindings();
    // Column `column` of the bindings table (0 action, 1 keyboard, 2 mouse,
    // 3 controller), one line per binding, "-" where there is none.
    static std::string listing_text(int column);

    static void describe(runtime::TypeBuilder<CockpitKeys>& t);

    void onStart() override;
    void onUpdate() override;

  private:
    void close_hint();
    static void fill(const std::vector<runtime::Ref<runtime::Text>>& texts,
                     std::initializer_list<int> columns);
    double hint_until_ = -1.0;
};

}  // namespace MAINCONTROLLER
