// skyduel: the game. `--headless` runs it without a window at a fixed step;
// `--bot` and `--invulnerable` add the pilot bot and test-run invulnerability.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "bot/BotHeadlessRun.h"
#include "runtime/HeadlessRun.h"
#include "runtime/Registry.h"
#include "runtime/services/DataFolder.h"
#include "runtime/services/OnlineServices.h"
#if SKYDUEL_HAS_BACKEND
#include "backend/EmbeddedService.h"
#endif
#if SKYDUEL_HAS_WINDOW
#include "render/WindowRun.h"
#endif

namespace {

int play(std::vector<std::string> args, bool headless) {
    const game::BotOptions bot = game::take_bot_options(args);
    if (headless) {
        std::string error;
        auto options = runtime::parse_headless_options(args, error);
        if (!options) {
            std::cerr << "skyduel: " << error << "\n"
                      << runtime::headless_usage() << game::bot_usage();
            return 2;
        }
        if (bot.any()) return game::run_headless_with_bot(*options, bot);
        return runtime::run_headless(*options);
    }
#if SKYDUEL_HAS_WINDOW
    if (bot.any()) {
        std::cerr << "skyduel: --bot and --invulnerable need --headless\n";
        return 2;
    }
    std::string error;
    auto window = render::parse_window_options(args, error);
    if (!window) {
        std::cerr << "skyduel: " << error << "\n" << render::window_usage();
        return 2;
    }
    return render::run_window(*window);
#else
    std::cerr << "skyduel: no window in this build; running headless\n";
    if (bot.bot) args.push_back("--bot");
    if (bot.invulnerable) args.push_back("--invulnerable");
    return play(args, true);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool headless = false;
    for (const auto& a : args) {
        if (a == "--help" || a == "-h") {
            std::cout << runtime::headless_usage() << game::bot_usage();
#if SKYDUEL_HAS_WINDOW
            std::cout << render::window_usage();
#endif
            return 0;
        }
        headless = headless || a == "--headless";
    }
    game::register_types(runtime::Registry::program());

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
