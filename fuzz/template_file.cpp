// A template file (assets/resources/PATH.json, {"object": {...}}) and the
// overrides a scene entry applies to it. The input is the template's text,
// optionally followed by a line "%%" and the text of an "overrides" object;
// the scene instantiates the template once with those overrides, and the
// engine then spawns it once more as the game does at run time. Bad data must
// end in a DataError (or, when spawning, a logged error and no object).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "app/GameTypes.h"
#include "runtime/DataError.h"
#include "runtime/Engine.h"
#include "runtime/Registry.h"
#include "runtime/Template.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_log();
    game::register_types(runtime::Registry::program());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::FuzzAssets& assets = [&]() -> const fuzz::FuzzAssets& {
        static const fuzz::FuzzAssets a{"Empty", "Fuzz"};
        a.write_scene("Empty", "{\"objects\": []}");
        return a;
    }();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n%%\n");
    const std::string_view template_text = input.substr(0, split);
    const std::string_view overrides =
        split == std::string_view::npos ? std::string_view("{}") : input.substr(split + 4);
    assets.write_resource("Input", template_text);
    assets.write_scene("Fuzz", "{\"objects\": [{\"template\": \"res:Fuzz/Input\", \"overrides\": " +
                                   std::string(overrides) + "\n}]}");

    runtime::EngineOptions options;
    options.asset_dir = assets.root();
    runtime::Engine engine(options);
    engine.load_scene_now("Empty");
    try {
        // Spawned as the game does at run time; a bad template is logged there.
        engine.instantiate(*engine.resources().load<runtime::Template>("Fuzz/Input"));
    } catch (const runtime::DataError&) {
        // The clear refusal the loader promises.
    } catch (const std::exception& e) {
        fuzz::broken_promise("the template loader", e.what());
    }
    try {
        engine.load_scene_now("Fuzz");
    } catch (const runtime::DataError&) {
    } catch (const std::exception& e) {
        fuzz::broken_promise("the template loader", e.what());
    }
    return 0;
}
