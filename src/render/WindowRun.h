#pragma once

#include "render/WindowOptions.h"

namespace render {

// Runs the game in a window with real time: the same frame loop as the
// headless runner (Engine::step), drawn with OpenGL, heard through
// SDL2_mixer, fed by mouse, touch, keyboard and game controller. Returns
// the process exit code: 0 when the window was closed or the game quit (or
// the screenshot was written, or the benchmark finished), 2 when the window
// or the scene could not be opened.
int run_window(const WindowOptions& options);

}  // namespace render
