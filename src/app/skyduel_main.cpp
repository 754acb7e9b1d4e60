// skyduel: the game. In a window by default; `--headless` runs it without one
// at a fixed frame step. Every option: `skyduel --help`.

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameTypes.h"
#include "app/HeadlessRun.h"
#include "runtime/Registry.h"
#include "runtime/services/DataFolder.h"
#include "runtime/services/OnlineServices.h"
#if SKYDUEL_HAS_BACKEND
#include "backend/EmbeddedService.h"
#endif
#if SKYDUEL_HAS_WINDOW
#include "app/WindowRun.h"
#endif

int main(int argc, char** argv) {
    app::CommandLine command = app::parse_command_line({argv + 1, argv + argc});
    if (!command.options) {
        (command.exit_code == 0 ? std::cout : std::cerr) << command.message;
        return command.exit_code;
    }
    app::RunOptions options = std::move(*command.options);
    try {
        options.data_dir = runtime::data_folder(options.data_dir);
    } catch (const std::exception& e) {
        std::cerr << "skyduel: " << e.what() << "\n";
        return 2;
    }
    game::register_types(runtime::Registry::program());

#if SKYDUEL_HAS_BACKEND
    // Without a configured backend the game serves itself: the same service,
    // in this process, on a loopback port, over HTTP like a remote one.
    std::unique_ptr<backend::EmbeddedService> embedded;
    runtime::OnlineServices::set_embedded_backend([&embedded, &options] {
        if (!embedded) {
            embedded = std::make_unique<backend::EmbeddedService>(backend::EmbeddedService::Options{
                options.data_dir,
                std::filesystem::path(SKYDUEL_ASSET_DIR) / "backend" / "title.json"});
        }
        return embedded->base_url();
    });
#endif
#if SKYDUEL_HAS_WINDOW
    const int code = options.headless ? app::run_headless(options) : app::run_window(options);
#else
    if (!options.headless) std::cerr << "skyduel: no window in this build; running headless\n";
    options.headless = true;
    const int code = app::run_headless(options);
#endif
    runtime::OnlineServices::set_embedded_backend(nullptr);
    return code;
}
