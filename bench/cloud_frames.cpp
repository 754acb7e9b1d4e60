// Frames of a running battle while the cloud manager has a burst of 50
// backend requests in flight against the embedded service, against quiet
// frames of the same battle. The frames are paced at 60 Hz, as the window
// runs them, so the answers arrive while frames run. The target: no frame of
// the burst more than 2 ms longer than a quiet frame.
//
// Counters (milliseconds of wall time per frame): quiet_median and
// quiet_max of the quiet frames; burst_max, the longest frame of any burst,
// and burst_max_median, the median over the bursts of each one's longest;
// burst_extra = burst_max - quiet_median. frames_to_settle is how many frames
// a burst's answers took at most, requests how many requests one burst made
// (its own and the inventories the currency changes ask for).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "app/GameTypes.h"
#include "backend/EmbeddedService.h"
#include "profile/CloudManager.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/BackendWait.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/ui/InterfaceTypes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kBurst = 50;

// One paced frame; returns its own duration in milliseconds.
double paced_frame(runtime::Engine& engine) {
    const auto start = Clock::now();
    engine.step(kFrame);
    const auto end = Clock::now();
    std::this_thread::sleep_until(start + std::chrono::duration<double>(kFrame));
    return std::chrono::duration<double, std::milli>(end - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void run_burst(benchmark::State& state, const std::filesystem::path& data,
               const runtime::Registry& registry) {
    backend::EmbeddedService service(
        {data, std::filesystem::path(SKYDUEL_ASSET_DIR) / "backend" / "title.json"});
    const std::string url = service.base_url();
    runtime::OnlineServices::set_embedded_backend([url] { return url; });

    runtime::KeyValueStore store(data / "store.db");
    store.set_int("mode", 0);
    runtime::EngineOptions options;
    options.registry = &registry;
    runtime::Engine engine(options);
    engine.set_store(&store);
    runtime::start_interface_services(engine);
    // The hangar's login and profile, then the battle.
    engine.load_scene_now("0HANGAR_SCENE");
    engine.step(kFrame);
    MAINCONTROLLER::CloudManager& cloud = *MAINCONTROLLER::CloudManager::CM;
    cloud.MobileIdLogin();
    runtime::wait_for_backend(engine, {});
    engine.load_scene_now("1MODES_SCENE");
    for (int i = 0; i < 120; ++i) paced_frame(engine);
    runtime::BackendClient& client = engine.service<runtime::OnlineServices>().backend();

    int answered = 0;
    engine.events().add_listener([&answered](const runtime::event_json& e) {
        if (e.value("type", "") == "backend") ++answered;
    });
    // Sends the burst, then runs frames until every answer is applied; the
    // longest of those frames and how many there were.
    auto burst = [&](int& frames) {
        // Writes and reads as the results, the shop and the menus send them;
        // each currency change also asks for the inventory when answered.
        for (int i = 0; i < kBurst; ++i) {
            switch (i % 5) {
                case 0:
                    cloud.AddInGameCurrency("CO", 1);
                    break;
                case 1:
                case 2:
                    cloud.GetInventory();
                    break;
                default:
                    cloud.GetCatalog("color", &MAINCONTROLLER::ServerLoadedData::colordata, false);
                    break;
            }
        }
        double longest = 0.0;
        frames = 0;
        do {
            longest = std::max(longest, paced_frame(engine));
            ++frames;
        } while ((client.requests_in_flight() > 0 || engine.main_queue().pending() > 0) &&
                 frames < 600);
        return longest;
    };
    int frames = 0;
    burst(frames);  // the first connections and caches are not what is measured

    std::vector<double> quiet, longest;
    int settle_frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < 120; ++i) quiet.push_back(paced_frame(engine));
        answered = 0;
        longest.push_back(burst(frames));
        settle_frames = std::max(settle_frames, frames);
    }
    const double quiet_median = median(quiet);
    const double worst = *std::max_element(longest.begin(), longest.end());
    state.counters["quiet_median"] = quiet_median;
    state.counters["quiet_max"] = *std::max_element(quiet.begin(), quiet.end());
    state.counters["burst_max"] = worst;
    state.counters["burst_max_median"] = median(longest);
    state.counters["burst_extra"] = worst - quiet_median;
    state.counters["frames_to_settle"] = settle_frames;
    state.counters["requests"] = answered;
    if (settle_frames >= 600) state.SkipWithError("the burst's answers did not arrive in 10 s");
}

void BM_FramesDuringABurstOfRequests(benchmark::State& state) {
    const bench::BenchDataFolder folder("cloud");
    runtime::Registry registry;
    game::register_types(registry);
    run_burst(state, folder.path(), registry);
    runtime::OnlineServices::set_embedded_backend(nullptr);
}

BENCHMARK(BM_FramesDuringABurstOfRequests)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
