// A headless run's script (--script FILE): parsed and checked by the script
// player, then played for a few seconds of game time against a small scene
// with the game's store and interface services, as a headless run plays it.
// A bad file must end in a DataError naming the file and the step; a step
// that fails while playing is logged and the run goes on. Anything else
// escaping, a crash or a hang is a fault.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "FuzzSupport.h"
#include "app/GameTypes.h"
#include "runtime/DataError.h"
#include "runtime/Engine.h"
#include "runtime/Registry.h"
#include "runtime/ScriptPlayer.h"
#include "runtime/input/InputScriptActions.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/InterfaceTypes.h"

namespace {

// Game time played per input: the seeds' steps lie within it.
constexpr int kFrames = 30;
constexpr float kFrameSeconds = 0.2f;

const char* const kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "UI::Canvas"}], "children": [
    {"name": "Button", "components": [{"type": "UI::RectTransform"}, {"type": "UI::Button"}]},
    {"name": "Field", "components": [{"type": "UI::RectTransform"}, {"type": "UI::InputField"}]}
  ]},
  {"name": "GameManager", "components": [{"type": "Demo::DemoSpinner"}]}
]})";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_log();
    game::register_types(runtime::Registry::program());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzAssets& assets = []() -> const fuzz::FuzzAssets& {
        static const fuzz::FuzzAssets a{"Stage", "Empty"};
        a.write_scene("Stage", kScene);
        a.write_scene("Empty", "{\"objects\": []}");
        return a;
    }();
    static runtime::KeyValueStore store(assets.root() / "store.db");
    const auto file = assets.root() / "script.json";
    fuzz::write_file(file, {reinterpret_cast<const char*>(data), size});

    runtime::ScriptPlayer script;
    runtime::register_input_script_actions(script);
    try {
        script.load_file(file.string());
    } catch (const runtime::DataError&) {
        return 0;  // the clear refusal the player promises
    } catch (const std::exception& e) {
        fuzz::broken_promise("the script player", e.what());
    }

    runtime::EngineOptions options;
    options.asset_dir = assets.root();
    runtime::Engine engine(options);
    engine.set_store(&store);
    runtime::start_interface_services(engine);
    engine.load_scene_now("Stage");
    engine.add_system(&script);
    try {
        engine.run_frames(kFrames, kFrameSeconds);
    } catch (const std::exception& e) {
        fuzz::broken_promise("the script player", e.what());
    }
    engine.remove_system(&script);
    return 0;
}
