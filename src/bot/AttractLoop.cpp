#include "bot/AttractLoop.h"

#include "battle/GAME_MANAGER.h"
#include "runtime/Engine.h"
#include "runtime/Scene.h"

namespace game {

void AttractLoop::on_frame_begin(runtime::Engine& engine) {
    auto* manager = MAINCONTROLLER::GAME_MANAGER::instance.get();
    if (!engine.has_active_scene() || !manager || !manager->gameover_started()) {
        gameover_at_ = -1.0;
        return;
    }
    // Real seconds of the run: the battle may have stopped game time at its end.
    const double now = engine.time_state().unscaled_time;
    if (gameover_at_ < 0.0) gameover_at_ = now;
    if (now - gameover_at_ < restart_after_) return;
    gameover_at_ = -1.0;
    engine.load_scene(engine.active_scene().name());
}

}  // namespace game
