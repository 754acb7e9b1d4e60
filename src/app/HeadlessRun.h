#pragma once

#include "app/RunOptions.h"

namespace app {

// `skyduel --headless`: the game without a window at a fixed frame step for
// --seconds of game time (or until it quits), writing the event log.
// Returns the process exit code: 0 for a finished run, 2 when the options'
// files or the scene's data are bad (the message on standard error names
// them).
int run_headless(const RunOptions& options);

}  // namespace app
