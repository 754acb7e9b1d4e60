/*
 * Checks how a battle reacts when its health probes find no real backend: a short gap is forgiven,
 * a long one sends the player to the hangar. A local HTTP server on its own thread plays the
 * backend and changes its answer after a set number of probes. play() points the online services
 * at it before the engine starts, and run_seconds() steps the game while giving the answers real
 * time to arrive. The tests then look at the recorded events, the active scene and the manager's
 * offline flag.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/GameTypes.h"
#include "battle/GAME_MANAGER.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/ui/InterfaceTypes.h"

namespace {

using MAINCONTROLLER::GAME_MANAGER;
using runtime::Engine;

// A backend health endpoint that answers like a login portal (offline) for
// its first `offline_answers` probes and healthy afterwards.
class HealthServer {
  public:
    explicit HealthServer(int offline_answers) : offline_left_(offline_answers) {
        server_.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
            // Both answers carry status 200, as a login portal's would, so the body has to decide
            // whether the backend is really there.
            res.status = 200;
            // fetch_sub returns the value before the subtraction. Starting from 1, the first probe
            // sees 1 and gets the portal page, the second sees 0 and gets the healthy answer;
            // below zero it stays healthy. The counter is atomic because the handler runs on the
            // server's side.
            if (offline_left_.fetch_sub(1) > 0) {
                res.set_content("<html>Sign in to the hotel network</html>", "text/html");
            } else {
                res.set_content(R"({"status":"ok"})", "application/json");
            }
        });
        // Binding before the thread starts means the port is known, and url() valid, as soon as
        // the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HealthServer() {
        // stop() makes the listening call return; without it join() would wait forever, and a
        // thread destroyed without a join ends the program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    std::atomic<int> offline_left_;
    int port_ = 0;
    std::thread thread_;
};

const char* kBattle = R"({"objects": [
  {"name": "NetFailure"},
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER",
    "fields": {"netfailure": "@/NetFailure"}}]}
]})";

class OfflineWatchTest : public rt_test::RuntimeTest {
  protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        game::register_types(registry);
        // The variable applies to the whole process, so TearDown removes it again for the tests
        // that follow.
        setenv("SKYDUEL_DATA_DIR", assets.root().c_str(), 1);
        assets.write("scenes/1MODES_SCENE.json", kBattle);
        assets.write("scenes/0HANGAR_SCENE.json", "{\"objects\": []}");
    }
    void TearDown() override {
        // The engine goes first, while the backend setting and the data directory it was started
        // with still stand.
        engine.reset();
        runtime::OnlineServices::set_embedded_backend(nullptr);
        unsetenv("SKYDUEL_DATA_DIR");
    }
    void play(const std::string& backend_url) {
        // The address is captured by copy, because the function is kept after play() has returned.
        runtime::OnlineServices::set_embedded_backend([backend_url] { return backend_url; });
        assets.scenes({"1MODES_SCENE", "0HANGAR_SCENE"});
        start_game();
        engine->load_scene_now("1MODES_SCENE");
    }
    // Game time runs in frames of 0.02 s; the probes answer in real time, so
    // each frame also gives them a moment.
    void run_seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            engine->step(0.02f);
            // The manager is gone once the hangar has loaded, so the pointer is tested in each
            // frame. The flag can also fall back to false, so having seen it once is remembered in
            // saw_offline.
            if (auto* gm = GAME_MANAGER::instance.get())
                saw_offline = saw_offline || gm->checkedinternet;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool saw_offline = false;
    // The scene's battle manager runs without a jet to fly.
    test_support::ExpectLogError no_jet{"The player's jet cannot be loaded"};
};

TEST_F(OfflineWatchTest, StayingOfflineForMoreThanFiveSecondsLeavesTheBattleOnce) {
    // A thousand portal answers are far more than the probes of 12 s of play use up, so the server
    // stays offline throughout.
    HealthServer server(1000);
    play(server.url());
    run_seconds(12.0);
    EXPECT_TRUE(saw_offline);
    EXPECT_EQ(engine->events().recorded_of_type("connection_lost").size(), 1u);
    EXPECT_EQ(engine->active_scene().name(), "0HANGAR_SCENE");
}

TEST_F(OfflineWatchTest, OneOfflineCheckThenBackOnlineWithinFiveSecondsStays) {
    HealthServer server(1);  // the battle's first check sees a portal, every later one is fine
    play(server.url());
    run_seconds(12.0);
    EXPECT_TRUE(saw_offline);
    EXPECT_TRUE(engine->events().recorded_of_type("connection_lost").empty());
    EXPECT_EQ(engine->active_scene().name(), "1MODES_SCENE");
    // The warning flag is cleared again once a probe succeeds.
    EXPECT_FALSE(engine->find("GameManager")->get_component<GAME_MANAGER>()->checkedinternet);
}

}  // namespace
