/*
 * Plays a whole run without a window in one engine call, turning a standard exception from setup,
 * start or play into exit code 2.
 */
#include "app/HeadlessRun.h"

#include <iostream>

#include "app/GameRun.h"

namespace app {

int run_headless(const RunOptions& options) {
    try {
        GameRun run(options);
        run.start();
        run.engine().run_for(options.seconds.value_or(10.0), options.step);
        run.finish("time");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "skyduel: " << e.what() << "\n";
        return 2;
    }
}

}  // namespace app
