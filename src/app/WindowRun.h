#pragma once

#include "app/RunOptions.h"

namespace app {

// `skyduel`: the game in a window with real time, the same frame as the
// headless runner (Engine::step), drawn with OpenGL, heard through
// SDL2_mixer, fed by mouse, touch, keyboard and game controller. Returns the
// process exit code: 0 when the window was closed or the game quit (or the
// screenshot was written, or the benchmark finished), 2 when the window, the
// options' files or the scene could not be opened.
int run_window(const RunOptions& options);

}  // namespace app
