// The diagnostic components: the 204 probe over both schemes, a number sent
// by a web request, and the count-up label.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "ExpectLogError.h"
#include "app/GameTypes.h"
#include "connectivity/numbersave.h"
#include "connectivity/testing.h"
#include "connectivity/testping.h"
#include "runtime/Log.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/ui/InputField.h"

namespace {

// Answers /generate_204 with 204 and /savenumber.php with 200 (or 404 when
// told), keeping the last number it was sent.
class TestServer {
  public:
    // Binding comes before the thread starts, so port_ is set before another thread exists and
    // url() needs no lock. The constructor then waits until the server is running, so a test
    // cannot send a request too early.
    TestServer() {
        server_.Get("/generate_204",
                    [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        // Runs on a server thread, hence the lock shared with number(). The number is stored
        // before the status is chosen, so a refused request updates it as well.
        server_.Get("/savenumber.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            number_ = req.get_param_value("nb");
            res.status = refuse_ ? 404 : 200;
            res.set_content("saved", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestServer() {
        // stop() makes listen_after_bind() return, which lets join() finish. Destroying a thread
        // that is still joinable would end the program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string number() {
        std::lock_guard lock(mutex_);
        return number_;
    }
    // Atomic because the test thread sets it while a handler on a server thread may be reading it.
    std::atomic<bool> refuse_{false};

  private:
    httplib::Server server_;
    std::mutex mutex_;
    std::string number_;
    int port_ = 0;
    std::thread thread_;
};

// The "@/Object#Type" values tie each diagnostic component to a widget declared above it. The
// count-up test depends on countTo being 12.
const char* kScene = R"({"objects": [
  {"name": "Output", "components": [{"type": "UI::Text"}]},
  {"name": "Number", "components": [{"type": "UI::InputField"}]},
  {"name": "Score", "components": [{"type": "UI::Text"}]},
  {"name": "Diagnostics", "components": [
    {"type": "MAINCONTROLLER::testping", "fields": {"output": "@/Output#UI::Text"}},
    {"type": "MAINCONTROLLER::numbersave", "fields": {"numberinput": "@/Number#UI::InputField"}},
    {"type": "MAINCONTROLLER::testing", "fields": {"score": "@/Score#UI::Text", "countTo": 12}},
    {"type": "MAINCONTROLLER::ServerManager"}]}
]})";

class DiagnosticsTest : public rt_test::RuntimeTest {
  protected:
    DiagnosticsTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        // The data directory, the backend and the scene file are all in place before start_game(),
        // so nothing starts against the real ones.
        setenv("SKYDUEL_DATA_DIR", assets.root().c_str(), 1);
        const std::string url = server.url();
        // The lambda holds its own copy of the address, since the local string is gone when SetUp
        // returns.
        runtime::OnlineServices::set_embedded_backend([url] { return url; });
        assets.write("scenes/Diagnostics.json", kScene);
        assets.scenes({"Diagnostics"});
        start_game();
        engine->load_scene_now("Diagnostics");
        diagnostics = engine->find("Diagnostics");
    }
    void TearDown() override {
        // The engine belongs to the base class, whose members outlive those of this fixture.
        // Resetting it here ends its components while the server and the backend still exist.
        engine.reset();
        runtime::OnlineServices::set_embedded_backend(nullptr);
        unsetenv("SKYDUEL_DATA_DIR");
    }
    // Frames until `done` holds (10 s of wall time at most).
    bool until(const std::function<bool()>& done) {
        // The condition is tested before the clock, so one that already holds passes without a
        // frame. A pass advances the game by 0.02 s but sleeps about 1 ms, which gives the server
        // threads real time to answer.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            engine->step(0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    std::string output() { return engine->find("Output")->get_component<runtime::Text>()->text; }

    TestServer server;
    runtime::GameObject* diagnostics = nullptr;
    runtime::LogCapture log;
};

TEST_F(DiagnosticsTest, ThePlainProbeShowsTheEmptyAnswerOfTheEndpoint) {
    diagnostics->get_component<MAINCONTROLLER::testping>()->CheckInternethttp();
    // The placeholder is written during the call itself, as no frame has run yet.
    EXPECT_EQ(output(), "Testing");
    ASSERT_TRUE(until([&] { return output() != "Testing"; }));
    // A 204 has no body, so nothing follows the name and its space.
    EXPECT_EQ(output(), "generate_204 ");
    EXPECT_TRUE(log.contains("Error0"));
}

TEST_F(DiagnosticsTest, TheSecureProbeOfAPlainEndpointShowsTheNetworkError) {
    // The server speaks plain HTTP only, so the TLS handshake fails and an error text takes the
    // place of the answer.
    diagnostics->get_component<MAINCONTROLLER::testping>()->CheckInternethttps();
    ASSERT_TRUE(until([&] { return output() != "Testing"; }));
    // rfind with position 0 tests for a prefix. The size check after it then proves that some
    // error text follows.
    EXPECT_EQ(output().rfind("generate_204 ", 0), 0u);
    EXPECT_GT(output().size(), std::string("generate_204 ").size());
    EXPECT_FALSE(log.contains("Error0"));
}

TEST_F(DiagnosticsTest, TheNumberIsSentEncodedAndTheAnswerLogged) {
    test_support::ExpectLogError expected_0{"The number was not saved"};
    auto* save = diagnostics->get_component<MAINCONTROLLER::numbersave>();
    save->url = server.url() + "/";
    // Sent raw, the "&" would end the nb parameter and the server would keep only the part before
    // it.
    engine->find("Number")->get_component<runtime::InputField>()->set_text("12 & 34");
    save->AssignValue();
    ASSERT_TRUE(until([&] { return log.contains("Succes"); }));
    EXPECT_EQ(server.number(), "12 & 34");
    // Switched only after the first answer has been logged, so the first save cannot be refused.
    server.refuse_ = true;
    save->AssignValue();
    EXPECT_TRUE(until([&] { return log.contains("The number was not saved: HTTP 404"); }));
}

TEST_F(DiagnosticsTest, TheCountUpWritesANumberEveryTenthOfASecond) {
    auto score = [&] { return engine->find("Score")->get_component<runtime::Text>()->text; };
    engine->step(0.02f);
    EXPECT_EQ(score(), "0");
    // 0.55 s lies between two tenths, so rounding to whole frames cannot change the count. After 2
    // s more an unlimited count would be about 25, which shows that countTo stops it at 12.
    engine->run_for(0.55, 0.02f);
    EXPECT_EQ(score(), "5");
    engine->run_for(2.0, 0.02f);
    EXPECT_EQ(score(), "12");  // and no further
}

}  // namespace
