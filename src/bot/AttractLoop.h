#pragma once

#include "runtime/EngineSystem.h"

namespace game {

// The window's attract mode (`skyduel --bot`): a few seconds after a
// battle's game over the same battle starts again, so the pilot bot keeps
// playing for whoever watches.
class AttractLoop : public runtime::EngineSystem {
  public:
    explicit AttractLoop(double restart_after = 5.0) : restart_after_(restart_after) {}

    void on_frame_begin(runtime::Engine& engine) override;

  private:
    double restart_after_;
    double gameover_at_ = -1.0;
};

}  // namespace game
