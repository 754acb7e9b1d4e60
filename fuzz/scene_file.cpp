// A scene file (assets/scenes/NAME.json) as the engine loads it: parsed,
// built with the game's registered components and the game's templates,
// references resolved and the objects woken. Bad data must end in a
// DataError naming the file, object and field; anything else escaping, a
// crash or a hang is a fault.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string_view>

#include "FuzzSupport.h"
#include "app/GameTypes.h"
#include "runtime/DataError.h"
#include "runtime/Engine.h"
#include "runtime/Registry.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_log();
    game::register_types(runtime::Registry::program());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzAssets assets{"Fuzz"};
    assets.write_scene("Fuzz", {reinterpret_cast<const char*>(data), size});
    runtime::EngineOptions options;
    options.asset_dir = assets.root();
    runtime::Engine engine(options);
    try {
        engine.load_scene_now("Fuzz");
    } catch (const runtime::DataError&) {
        // The clear refusal the loader promises.
    } catch (const std::exception& e) {
        fuzz::broken_promise("the scene loader", e.what());
    }
    return 0;
}
