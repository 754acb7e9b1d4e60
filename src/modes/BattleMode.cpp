/*
 * Settles the mode of a battle by letting what the scene holds overrule the stored number. The
 * search for a mission comes first, and the stored value counts only when it finds none.
 * Replacements are logged and returned, but not written back to the store.
 */
#include "modes/BattleMode.h"

#include <string>

#include "modes/Mission.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"

namespace MAINCONTROLLER {

namespace {

// Every object counts, also those of the scene not yet woken.
const Mission* mission_of(const runtime::Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (const auto* m = o->get_component<Mission>()) return m;
    }
    return nullptr;
}

}  // namespace

int PlayedMode(const runtime::Scene& scene, int stored) {
    const std::string where = "scene \"" + scene.name() + "\"";
    // This test precedes the range checks, so even a stored 7 becomes 3 here with an info line
    // instead of a warning.
    if (const Mission* m = mission_of(scene)) {
        if (stored != 3)
            runtime::Log::info("The stored mode " + std::to_string(stored) +
                               " is replaced by 3: " + where + " plays " + m->type().short_name);
        return 3;
    }
    if (stored == 3) {
        runtime::Log::warning("The stored mode 3 (a scripted mission) cannot be played: " + where +
                              " carries no mission; wave survival (mode 0) is played instead");
        return 0;
    }
    // Mode 3 has already returned, so only 0, 1 and 2 get past this test; -1 or 4 becomes 0.
    if (stored < 0 || stored > 3) {
        runtime::Log::warning("The stored mode " + std::to_string(stored) +
                              " is not a battle mode (0 to 3); wave survival (mode 0) is played");
        return 0;
    }
    return stored;
}

}  // namespace MAINCONTROLLER
