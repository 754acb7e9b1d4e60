// skyduel: the game. `--headless` runs it without a window at a fixed step.

#include <iostream>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "runtime/HeadlessRun.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << runtime::headless_usage();
            return 0;
        }
    }
    bool headless = false;
    for (const auto& a : args) headless = headless || a == "--headless";
    if (!headless) {
        // The windowed front end is not part of this build yet.
        std::cerr << "skyduel: no window in this build; running headless\n";
    }

    std::string error;
    auto options = runtime::parse_headless_options(args, error);
    if (!options) {
        std::cerr << "skyduel: " << error << "\n" << runtime::headless_usage();
        return 2;
    }
    game::register_game_types();
    return runtime::run_headless(*options);
}
