#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/math/Vector2.h"

namespace MAINCONTROLLER {

class GAME_MANAGER;

// Watches the first finger in a battle and turns a quick swipe into a
// command of the battle manager: mostly sideways drops flares, otherwise
// (up, down or exactly diagonal) starts the turn-around.
class SwipeInput : public runtime::Component {
  public:
    runtime::Ref<GAME_MANAGER> gamemanager;
    static constexpr float MAX_SWIPE_TIME = 0.5f;       // seconds
    static constexpr float MIN_SWIPE_DISTANCE = 0.17f;  // screen widths
    runtime::Vector2 startPos;                          // screen widths
    float startTime = 0.0f;                             // seconds of game time

    static constexpr const char* type_name = "MAINCONTROLLER::SwipeInput";
    static void describe(runtime::TypeBuilder<SwipeInput>& t);

    void onStart() override;
    void onUpdate() override;
};

}  // namespace MAINCONTROLLER
