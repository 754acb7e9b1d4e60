/*
 * Turns a button's number into a stored mode and a scene to load.
 */
#include "menus/BattleLauncher.h"

#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

void BattleLauncher::describe(runtime::TypeBuilder<BattleLauncher>& t) {
    t.operation<int>("Launch", &BattleLauncher::Launch);
}

void BattleLauncher::Launch(int choice) {
    struct Battle {
        int mode;
        const char* scene;
    };
    // Choices 0 and 1 both store mode 0 and differ only in scene.
    static constexpr Battle kBattles[] = {
        {0, "1MODES_SCENE"}, {0, "2WARSHIP_SCENE"}, {1, "1MODES_SCENE"}, {2, "1MODES_SCENE"}};
    if (choice < 0 || choice >= static_cast<int>(std::size(kBattles))) {
        runtime::Log::error("No battle " + std::to_string(choice) + " to launch");
        return;
    }
    // Stored before the load starts, so the mode is already set when the battle scene comes up.
    Stored::set(keys::mode, kBattles[choice].mode);
    engine().load_scene_async(kBattles[choice].scene);
}

}  // namespace MAINCONTROLLER
