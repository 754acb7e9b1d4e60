// skyduel: the game. `--headless` runs it without a window at a fixed step.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "runtime/HeadlessRun.h"
#include "runtime/services/DataFolder.h"
#include "runtime/services/OnlineServices.h"
#if SKYDUEL_HAS_BACKEND
#include "backend/EmbeddedService.h"
#endif
#if SKYDUEL_HAS_WINDOW
#include "render/WindowRun.h"
#endif

namespace {

int play(const std::vector<std::string>& args, bool headless) {
    if (headless) {
        std::string error;
        auto options = runtime::parse_headless_options(args, error);
        if (!options) {
            std::cerr << "skyduel: " << error << "\n" << runtime::headless_usage();
            return 2;
        }
        return runtime::run_headless(*options);
    }
#if SKYDUEL_HAS_WINDOW
    std::string error;
    auto window = render::parse_window_options(args, error);
    if (!window) {
        std::cerr << "skyduel: " << error << "\n" << render::window_usage();
        return 2;
    }
    return render::run_window(*window);
#else
    std::cerr << "skyduel: no window in this build; running headless\n";
    return play(args, true);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << runtime::headless_usage();
#if SKYDUEL_HAS_WINDOW
            std::cout << render::window_usage();
#endif
            return 0;
        }
        headless = headless || a == "--headless";
    }
    game::register_game_types();

#if SKYDUEL_HAS_BACKEND
    // Without a configured backend the game serves itself: the same service,
    // in this process, on a loopback port, over HTTP like a remote one.
    std::unique_ptr<backend::EmbeddedService> embedded;
    runtime::OnlineServices::set_embedded_backend([&embedded] {
        if (!embedded) {
            embedded = std::make_unique<backend::EmbeddedService>(backend::EmbeddedService::Options{
                runtime::data_folder(),
                std::filesystem::path(SKYDUEL_ASSET_DIR) / "backend" / "title.json"});
        }
        return embedded->base_url();
    });
#endif
    int code = play(args, headless);
    runtime::OnlineServices::set_embedded_backend(nullptr);
    return code;
}
