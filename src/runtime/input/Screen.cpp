/*
 * The size lives in the current engine's InputState service, so each call reads or writes
 * whichever engine is current at that moment.
 */
#include "runtime/input/Screen.h"

#include "runtime/Engine.h"
#include "runtime/input/InputState.h"

namespace runtime {

int Screen::width() {
    return Engine::current().service<InputState>().screen_width();
}
int Screen::height() {
    return Engine::current().service<InputState>().screen_height();
}
void Screen::set_size(int width, int height) {
    Engine::current().service<InputState>().set_screen_size(width, height);
}

}  // namespace runtime
