#include "input/SwipeInput.h"

#include <cmath>

#include "battle/GAME_MANAGER.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Time.h"
#include "runtime/input/Input.h"
#include "runtime/input/Screen.h"

namespace MAINCONTROLLER {

void SwipeInput::describe(runtime::TypeBuilder<SwipeInput>& t) {
    t.field("gamemanager", &SwipeInput::gamemanager);
    t.field("startPos", &SwipeInput::startPos);
    t.field("startTime", &SwipeInput::startTime);
}

void SwipeInput::onStart() {
    if (!gamemanager)
        runtime::Log::warning("SwipeInput on " + game_object().path() +
                              ": no battle manager set, swipes do nothing");
}

void SwipeInput::onUpdate() {
    if (runtime::Input::touch_count() == 0) return;
    const runtime::Touch t = runtime::Input::get_touch(0);
    // Both coordinates in screen widths, so a swipe's length means the same
    // whichever way the phone is held.
    const float width = static_cast<float>(runtime::Screen::width());
    const runtime::Vector2 at(t.position.x / width, t.position.y / width);
    const float now = static_cast<float>(runtime::Time::time());
    if (t.phase == runtime::TouchPhase::Began) {
        startPos = at;
        startTime = now;
    } else if (t.phase == runtime::TouchPhase::Ended) {
        // Frame times add up in floats: a swipe of exactly the longest time
        // may read a hair over it.
        if (now - startTime > MAX_SWIPE_TIME + 1e-3f) return;
        const runtime::Vector2 swipe = at - startPos;
        if (swipe.magnitude() < MIN_SWIPE_DISTANCE) return;
        if (!gamemanager) return;
        if (std::fabs(swipe.x) > std::fabs(swipe.y)) {
            gamemanager->flares();
        } else {
            gamemanager->rotation();
        }
    }
}

}  // namespace MAINCONTROLLER
