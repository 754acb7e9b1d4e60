// The two connectivity watchers on the real checker, against a local probe
// endpoint that answers as the backend, as a login portal, or not at all.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ExpectLogError.h"
#include "app/GameTypes.h"
#include "backend/ServiceHarness.h"
#include "battle/GAME_MANAGER.h"
#include "connectivity/HomeNetworkchecking.h"
#include "connectivity/NetworkChecking.h"
#include "runtime/Log.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/OnlineServices.h"

namespace {

using runtime::ConnectivityStatus;

// /healthz and /generate_204 answering as a healthy backend or as a portal.
class ProbeServer {
  public:
    // Returns once the server is accepting, so a check started right afterwards is not refused.
    // The handlers read healthy_ on each request, which lets set_healthy change the answers of a
    // running server.
    explicit ProbeServer(bool healthy) : healthy_(healthy) {
        server_.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
            res.status = 200;
            res.set_content(healthy_ ? R"({"status":"ok"})" : "<html>Sign in</html>", "text/html");
        });
        server_.Get("/generate_204", [this](const httplib::Request&, httplib::Response& res) {
            // A portal gives itself away by answering 200 with a page where an empty 204 is due.
            res.status = healthy_ ? 204 : 200;
            if (!healthy_) res.set_content("<html>Sign in</html>", "text/html");
        });
        // The system picks a free port, so tests running side by side do not collide. Binding
        // comes before the thread starts, so port_ is final before url() can be called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ProbeServer() {
        // stop() makes listen_after_bind return; without it the join would wait forever, and
        // destroying a thread that is still joinable ends the program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void set_healthy(bool healthy) { healthy_ = healthy; }

  private:
    httplib::Server server_;
    // Written by the test's thread and read on the server's threads, hence atomic.
    std::atomic<bool> healthy_;
    int port_ = 0;
    std::thread thread_;
};

// The watcher sits on the same object as the GAME_MANAGER, which is where it looks for one.
const char* kBattle = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER"},
                                         {"type": "MAINCONTROLLER::NetworkChecking"}]}
]})";
// There is no NetworkChecking here, so that watcher cannot be the one that ends the battle.
const char* kBattleWatchedFromHome = R"({"objects": [
  {"name": "GameManager", "components": [{"type": "MAINCONTROLLER::GAME_MANAGER"}]},
  {"name": "Watch", "components": [{"type": "MAINCONTROLLER::HomeNetworkchecking"}]}
]})";
// The "@/" values are references by object path, and "#UI::Text" picks a component on that object.
// The window and its retry button start inactive, so a test can tell that a loss brought them up.
const char* kMenu = R"({"objects": [
  {"name": "Network", "active": false, "children": [{"name": "Retry", "active": false},
    {"name": "Status", "components": [{"type": "UI::Text"}]}]},
  {"name": "Hangar_Manager", "components": [{"type": "MAINCONTROLLER::Hangar_Manager",
    "fields": {"networkwindow": "@/Network", "networkbutton": "@/Network/Retry",
               "networkstatus": "@/Network/Status#UI::Text"}}]},
  {"name": "Watch", "components": [{"type": "MAINCONTROLLER::HomeNetworkchecking"}]}
]})";
// A watcher with neither a battle nor a hangar to tell.
const char* kQuiet = R"({"objects": [
  {"name": "Watch", "components": [{"type": "MAINCONTROLLER::HomeNetworkchecking"}]}
]})";

class ConnectivityWatchTest : public rt_test::RuntimeTest {
  protected:
    ConnectivityWatchTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        // Keeps the game's saved data inside the test's own folder.
        setenv("SKYDUEL_DATA_DIR", assets.root().c_str(), 1);
        assets.write("scenes/0HANGAR_SCENE.json", R"({"objects": []})");
    }
    void TearDown() override {
        // The engine goes first, while the backend and the data folder it was started with are
        // still set. The backend is a static setting and would otherwise carry over into the next
        // test.
        engine.reset();
        runtime::OnlineServices::set_embedded_backend(nullptr);
        unsetenv("SKYDUEL_DATA_DIR");
    }
    // Plays `scene` (as `name`) with the checker aimed at `backend_url`, for `seconds`.
    void play(const std::string& name, const char* scene, const std::string& backend_url,
              double seconds = 1.0) {
        // Set before the engine starts, so its first check already goes to this address. The
        // lambda copies the string because it outlives this call.
        runtime::OnlineServices::set_embedded_backend([backend_url] { return backend_url; });
        assets.write("scenes/" + name + ".json", scene);
        assets.scenes({name, "0HANGAR_SCENE"});
        start_game();
        engine->load_scene_now(name);
        play_more(seconds);
    }
    // Results change the status on the main loop; each frame also gives the probe a moment.
    void play_more(double seconds) {
        // Each frame is 0.02 s of game time but sleeps only 2 ms, so 1.0 s is 50 frames and takes
        // at least 100 ms of real time. Game time can therefore run up to ten times faster than
        // the probe's answers.
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            engine->step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Counts what the current engine recorded, so a test that starts a new engine counts from zero
    // again.
    std::size_t gameovers() const { return engine->events().recorded_of_type("gameover").size(); }
    runtime::LogCapture log;
};

TEST_F(ConnectivityWatchTest, TheBattleEndsWhenTheNetworkIsLostEitherWay) {
    // These assets hold no jet, so the battle logs this error each time it starts.
    // BattleNetworkScenario links the game's resources and does not expect it.
    test_support::ExpectLogError expected_0{"The player's jet cannot be loaded"};
    struct Case {
        bool portal;  // else nothing answers
        const char* status;
    };
    // The portal answers, but with its own page, and gives WalledGarden; a port where nobody
    // listens refuses the connection and gives NoDNSConnection.
    for (Case c : {Case{true, "WalledGarden"}, Case{false, "NoDNSConnection"}}) {
        std::unique_ptr<ProbeServer> server;
        if (c.portal) server = std::make_unique<ProbeServer>(false);
        const std::string url =
            server ? server->url()
                   : "http://127.0.0.1:" + std::to_string(backend_test::closed_port());
        play("1MODES_SCENE", kBattle, url);
        EXPECT_EQ(gameovers(), 1u) << c.status;
        EXPECT_TRUE(
            log.contains(std::string("Internet Connection Status changed to: ") + c.status));
        // The engine goes before the log is cleared, so that nothing it logs while closing is
        // taken for the next case, and before the server, which lasts until the end of this turn.
        engine.reset();
        log.clear();
    }
}

// The first check's answer is on the main loop before the scene's first
// frame, so it reaches the watcher before anything of the battle has started.
TEST_F(ConnectivityWatchTest, ALossHeardBeforeTheBattleStartedEndsItOnItsFirstFrame) {
    test_support::ExpectLogError expected_0{"The player's jet cannot be loaded"};
    const std::string url = "http://127.0.0.1:" + std::to_string(backend_test::closed_port());
    // The steps of play() are written out here because play() would run frames straight away, and
    // this test has to hold the first one back.
    runtime::OnlineServices::set_embedded_backend([url] { return url; });
    assets.write("scenes/1MODES_SCENE.json", kBattle);
    assets.scenes({"1MODES_SCENE", "0HANGAR_SCENE"});
    start_game();
    engine->load_scene_now("1MODES_SCENE");
    // Waits up to about 5 s for the answer to be queued, without stepping the engine. The single
    // step below then both delivers the loss and runs the battle's first frame.
    for (int i = 0; i < 5000 && engine->main_queue().pending() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(engine->main_queue().pending(), 0u);
    engine->step(0.02f);
    EXPECT_EQ(gameovers(), 1u);
    EXPECT_TRUE(log.contains("Internet Connection Status changed to: NoDNSConnection"));
    // 25 more frames, to show that the loss is not handled a second time once the battle is
    // running.
    play_more(0.5);
    EXPECT_EQ(gameovers(), 1u);
}

TEST_F(ConnectivityWatchTest, BeingOnlineEndsNothing) {
    test_support::ExpectLogError expected_0{"The player's jet cannot be loaded"};
    ProbeServer server(true);
    play("1MODES_SCENE", kBattle, server.url());
    play_more(1.0);
    EXPECT_EQ(gameovers(), 0u);
    // Going online changes the checker's status as well, but it must not be logged as a loss.
    EXPECT_FALSE(log.contains("Internet Connection Status changed to"));
}

TEST_F(ConnectivityWatchTest, TheHomeWatcherEndsABattleOfAnyOtherScene) {
    test_support::ExpectLogError expected_0{"The player's jet cannot be loaded"};
    ProbeServer server(false);
    play("1MODES_SCENE", kBattleWatchedFromHome, server.url());
    EXPECT_EQ(gameovers(), 1u);
    // The watcher keeps the name of the scene it runs in; here it is a battle and not the menu.
    EXPECT_EQ(engine->find("Watch")->get_component<MAINCONTROLLER::HomeNetworkchecking>()->mscene,
              "1MODES_SCENE");
}

TEST_F(ConnectivityWatchTest, InTheMenuSceneTheHomeWatcherTellsTheHangar) {
    test_support::ExpectLogError expected_0{"No portrait 0 among the 0 of the hangar"};
    ProbeServer server(false);
    // What the label says when the status changes, before the hangar's own
    // check result writes its message.
    std::string said_at_change;
    runtime::OnlineServices::set_embedded_backend([url = server.url()] { return url; });
    assets.write("scenes/0Menu.json", kMenu);
    assets.scenes({"0Menu", "0HANGAR_SCENE"});
    start_game();
    engine->load_scene_now("0Menu");
    // Subscribed before the first step. Results change the status on the main loop, so no change
    // can slip by even if the check is already under way.
    engine->service<runtime::OnlineServices>().connectivity().on_status_changed(
        [this, &said_at_change](ConnectivityStatus) {
            if (auto* status = engine->find("/Network/Status"))
                said_at_change = status->get_component<runtime::Text>()->text;
        });
    for (int i = 0; i < 50; ++i) {
        engine->step(0.02f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(said_at_change,
              "Your Connection failed , please re-connect to internet and click retry !");
    EXPECT_TRUE(engine->find("/Network/Retry"));
    auto* watch = engine->find("Watch")->get_component<MAINCONTROLLER::HomeNetworkchecking>();
    // The scene file gives the watcher no reference to the hangar manager, so it must have found
    // it by itself.
    EXPECT_TRUE(watch->hangarmanager);
}

TEST_F(ConnectivityWatchTest, WithoutABattleOrAHangarALossChangesNothing) {
    play("3TUTO_SCENE", kQuiet, "http://127.0.0.1:" + std::to_string(backend_test::closed_port()));
    EXPECT_EQ(gameovers(), 0u);
    // The player is not sent to the hangar either.
    EXPECT_EQ(engine->active_scene().name(), "3TUTO_SCENE");
}

TEST_F(ConnectivityWatchTest, ARemovedWatcherHearsNoMore) {
    test_support::ExpectLogError expected_0{"The player's jet cannot be loaded"};
    ProbeServer server(true);
    play("1MODES_SCENE", kBattle, server.url(), 0.5);
    engine->load_scene_now("0HANGAR_SCENE");  // the battle and its watcher go
    // The checker is a service of the engine and outlives the scene, so it goes on reporting after
    // its listener in the battle is gone.
    auto& checker = engine->service<runtime::OnlineServices>().connectivity();
    // Changed before the check starts, so that the probe is sure to meet the portal.
    server.set_healthy(false);
    checker.start_check(false, true);
    play_more(0.5);
    EXPECT_EQ(gameovers(), 0u);
}

TEST_F(ConnectivityWatchTest, ABattleWatcherWithoutABattleManagerSaysSo) {
    test_support::ExpectLogError expected{"has no GAME_MANAGER beside it"};
    ProbeServer server(true);
    play("1MODES_SCENE", R"({"objects": [
      {"name": "Lonely", "components": [{"type": "MAINCONTROLLER::NetworkChecking"}]}]})",
         server.url(), 0.1);
    // The reference stays empty and the scene still plays its five frames.
    EXPECT_FALSE(
        engine->find("Lonely")->get_component<MAINCONTROLLER::NetworkChecking>()->gamemanager);
}

// The game's own battle scenes (with the game's resources), a stub hangar to
// leave for, and the checker aimed at a probe that the test turns off and on.
class BattleNetworkScenario : public ConnectivityWatchTest {
  protected:
    void SetUp() override {
        ConnectivityWatchTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path game = SKYDUEL_ASSET_DIR;
        // Links each entry and not the folder itself, because the test's assets have a resources
        // folder of their own. Scenes are not linked: play_battle copies the one it needs.
        for (const auto& entry : fs::directory_iterator(game / "resources"))
            fs::create_directory_symlink(entry.path(),
                                         assets.root() / "resources" / entry.path().filename());
    }
    // Loads the scene but runs no frame, unlike play(), so the caller decides how long to wait,
    // normally with play_until. The mode is put in the store before the scene loads, ready for the
    // battle to read.
    void play_battle(const std::string& scene, const std::string& backend_url, int mode) {
        std::ifstream in(std::filesystem::path(SKYDUEL_ASSET_DIR) / "scenes" / (scene + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        runtime::OnlineServices::set_embedded_backend([backend_url] { return backend_url; });
        assets.write("scenes/" + scene + ".json", text.str());
        assets.scenes({scene, "0HANGAR_SCENE"});
        start_game([mode](runtime::KeyValueStore& s) { s.set_int("mode", mode); });
        engine->load_scene_now(scene);
    }
    runtime::ConnectivityChecker& checker() {
        return engine->service<runtime::OnlineServices>().connectivity();
    }
    // Plays until the checker reports `status`, at most `seconds` of real time.
    bool play_until(ConnectivityStatus status, double seconds = 10.0) {
        const auto limit =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Plays one frame per turn, so it returns on the very frame the status changes. A status
        // already reached returns true without playing a frame.
        while (checker().status() != status) {
            if (std::chrono::steady_clock::now() > limit) return false;
            play_more(0.02);
        }
        return true;
    }
    bool netfailure_shown() {
        // Once the hangar has loaded there may be no battle manager, so a missing manager or
        // window counts as not shown.
        auto* gm = MAINCONTROLLER::GAME_MANAGER::instance.get();
        return gm && gm->netfailure && gm->netfailure->active_self();
    }
    std::size_t events(const char* type) const {
        return engine->events().recorded_of_type(type).size();
    }
};

// Online, then a portal takes the network over: the watcher ends the battle
// at once; more than 5 s later, still offline, the battle's network window
// shows and the player is back in the hangar.
TEST_F(BattleNetworkScenario, ABattleThatStaysOfflineEndsAndGoesBackToTheHangar) {
    ProbeServer server(true);
    play_battle("1MODES_SCENE", server.url(), 0);
    ASSERT_TRUE(play_until(ConnectivityStatus::Connected));
    // Half a second online with no end first, so the one counted later can only come from the
    // portal.
    play_more(0.5);
    EXPECT_EQ(gameovers(), 0u);
    server.set_healthy(false);
    checker().start_check(false, true);
    ASSERT_TRUE(play_until(ConnectivityStatus::WalledGarden));
    play_more(0.1);
    EXPECT_EQ(gameovers(), 1u);
    EXPECT_TRUE(log.contains("Internet Connection Status changed to: WalledGarden"));
    // Only a few frames have passed since the loss, so the window must still be hidden.
    EXPECT_FALSE(netfailure_shown());
    bool shown = false;
    // 500 frames are 10 s of game time, twice the 5 s wait. The window goes away with its scene,
    // so seeing it once is remembered in `shown`.
    for (int i = 0; i < 500 && engine->active_scene().name() == "1MODES_SCENE"; ++i) {
        play_more(0.02);
        shown = shown || netfailure_shown();
    }
    EXPECT_TRUE(shown);
    EXPECT_EQ(events("connection_lost"), 1u);
    // Still one: leaving for the hangar does not end the battle again.
    EXPECT_EQ(gameovers(), 1u);
    EXPECT_EQ(engine->active_scene().name(), "0HANGAR_SCENE");
}

// The network comes back within 5 s: the battle stays over (there is no
// resuming) but the player stays on its results, and being online again
// ends nothing more.
TEST_F(BattleNetworkScenario, AMissionThatRegainsTheNetworkStaysOnItsEnd) {
    ProbeServer server(true);
    play_battle("MISSION_01", server.url(), 3);
    ASSERT_TRUE(engine->find("GameManager")->get_component<MAINCONTROLLER::NetworkChecking>());
    ASSERT_TRUE(play_until(ConnectivityStatus::Connected));
    server.set_healthy(false);
    checker().start_check(false, true);
    ASSERT_TRUE(play_until(ConnectivityStatus::WalledGarden));
    // No start_check follows, so the recovery has to be noticed without the test asking for it. It
    // must come within 5 s of game time, which is 250 frames or at least half a second of real
    // time.
    server.set_healthy(true);
    ASSERT_TRUE(play_until(ConnectivityStatus::Connected));
    // Goes past the 5 s mark, so a window or a return to the hangar that was still pending would
    // show up here.
    play_more(7.0);
    EXPECT_EQ(gameovers(), 1u);
    EXPECT_EQ(events("connection_lost"), 0u);
    EXPECT_FALSE(netfailure_shown());
    EXPECT_EQ(engine->active_scene().name(), "MISSION_01");
    EXPECT_FALSE(MAINCONTROLLER::GAME_MANAGER::instance->checkedinternet);
}

// A run without any backend (the bot, benchmarks, headless tests) plays each
// battle scene offline: the watcher sits beside the battle manager, says once
// that nothing is watched, and ends nothing.
TEST_F(BattleNetworkScenario, EveryBattleSceneWatchesAndPlaysOnWithoutABackend) {
    // play_battle is not used because it sets a backend; here none is set, since TearDown clears
    // it after each test.
    for (const std::string scene :
         {"1MODES_SCENE", "2WARSHIP_SCENE", "MISSION_01", "MISSION_02", "MISSION_03", "MISSION_04",
          "MISSION_05", "MISSION_06", "MISSION_07", "MISSION_08", "MISSION_09", "MISSION_10"}) {
        std::ifstream in(std::filesystem::path(SKYDUEL_ASSET_DIR) / "scenes" / (scene + ".json"));
        std::stringstream text;
        text << in.rdbuf();
        assets.write("scenes/" + scene + ".json", text.str());
        assets.scenes({scene, "0HANGAR_SCENE"});
        start_game([&](runtime::KeyValueStore& s) {
            // rfind with position 0 tests for a prefix: "MISSION_03" gives 0 and so mode 3, while
            // "1MODES_SCENE" gives npos and so mode 0.
            s.set_int("mode", scene.rfind("MISSION", 0) == 0 ? 3 : 0);
        });
        engine->load_scene_now(scene);
        play_more(0.5);
        auto* watch = engine->find("GameManager")->get_component<MAINCONTROLLER::NetworkChecking>();
        ASSERT_TRUE(watch) << scene;
        // The manager beside the watcher must be the same one the rest of the battle reaches
        // through `instance`.
        EXPECT_EQ(watch->gamemanager.get(), MAINCONTROLLER::GAME_MANAGER::instance.get()) << scene;
        EXPECT_EQ(gameovers(), 0u) << scene;
        EXPECT_TRUE(log.contains("The network is not watched, the scene plays offline")) << scene;
        EXPECT_TRUE(log.contains("The battle's network is not checked, it plays offline")) << scene;
        // A new engine and an empty log for each scene; otherwise the messages of the first scene
        // would satisfy the checks of all the later ones.
        engine.reset();
        log.clear();
    }
}

}  // namespace
