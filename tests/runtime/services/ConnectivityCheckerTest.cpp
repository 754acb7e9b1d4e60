// The connectivity checker against local servers that answer 204, answer
// like a login portal, or are not there at all.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include "backend/ServiceHarness.h"
#include "runtime/Log.h"
#include "runtime/services/ConnectivityChecker.h"

using runtime::ConnectivityChecker;
using runtime::ConnectivityStatus;

namespace {

// A probe endpoint whose answer the test switches.
class ProbeServer {
  public:
    // NoContent answers 204 with no body, Portal answers 200 with a web page, and Healthy answers
    // 200 with JSON. Portal and Healthy differ in body and content type alone, so telling them
    // apart takes more than the status code.
    enum class Mode { NoContent, Portal, Healthy };

    ProbeServer() {
        // Runs on the server's threads while the test may switch the mode, which is why mode_ is
        // atomic.
        auto answer = [this](const httplib::Request&, httplib::Response& res) {
            switch (mode_.load()) {
                case Mode::NoContent:
                    res.status = 204;
                    break;
                case Mode::Portal:
                    res.status = 200;
                    res.set_content("<html>Sign in to the hotel network</html>", "text/html");
                    break;
                case Mode::Healthy:
                    res.status = 200;
                    res.set_content(R"({"status":"ok"})", "application/json");
                    break;
            }
        };
        // Both paths give the same answer, so the outcome depends on how the checker judges it and
        // not on which path it asks.
        server_.Get("/generate_204", answer);
        server_.Get("/healthz", answer);
        // Binding happens before the thread starts, so port_ is already known when url() is
        // called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ProbeServer() {
        // stop() makes listen_after_bind() return, which lets the join finish. Without the join,
        // destroying a running std::thread would end the whole program.
        server_.stop();
        thread_.join();
    }
    void set(Mode m) { mode_ = m; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    std::atomic<Mode> mode_{Mode::NoContent};
    int port_ = 0;
    std::thread thread_;
};

// Takes the settings for a backend address and shortens both waits to 20 ms, so tests that need
// several checks finish quickly.
ConnectivityChecker::Settings fast(const std::string& base) {
    auto s = ConnectivityChecker::Settings{ConnectivityChecker::for_backend(base)};
    s.interval = std::chrono::milliseconds(20);
    s.retry_interval = std::chrono::milliseconds(20);
    s.timeout = std::chrono::milliseconds(2000);
    return s;
}

// One check with stop-on-success, then the first finished result.
ConnectivityStatus check_once(const std::string& base, bool use_204) {
    // Declared before the checker so that it is destroyed after it.
    runtime::MainLoopQueue queue;
    ConnectivityChecker checker(queue, fast(base));
    if (use_204) checker.use_http204_method();
    std::optional<ConnectivityStatus> first;
    checker.on_check_finished([&](ConnectivityStatus s) {
        // Stop-on-success does not end a failing check, which would be repeated every 20 ms. Only
        // the first result is kept, so repeats cannot replace it.
        if (!first) first = s;
    });
    checker.start_check(true, false);
    EXPECT_TRUE(backend_test::pump_until(queue, [&] { return first.has_value(); }));
    // The stored status must agree with the result handed to the listener. If nothing arrived,
    // both fall back to PendingCheck and the expectation above reports the problem.
    EXPECT_EQ(checker.status(), first.value_or(ConnectivityStatus::PendingCheck));
    return first.value_or(ConnectivityStatus::PendingCheck);
}

TEST(ConnectivityCheckerTest, AnswersMapToStatuses) {
    ProbeServer server;
    std::string down = "http://127.0.0.1:" + std::to_string(backend_test::closed_port());
    struct Case {
        ProbeServer::Mode mode;
        bool use_204;
        bool server_down;
        ConnectivityStatus expected;
    };
    // With the 204 method even the healthy JSON counts as a walled garden, because its status is
    // 200. Without it the JSON means Connected and the web page does not, although both are 200. A
    // closed port gives NoDNSConnection for either method, whatever the server's mode.
    const Case cases[] = {
        {ProbeServer::Mode::NoContent, true, false, ConnectivityStatus::Connected},
        {ProbeServer::Mode::Portal, true, false, ConnectivityStatus::WalledGarden},
        {ProbeServer::Mode::Healthy, true, false, ConnectivityStatus::WalledGarden},
        {ProbeServer::Mode::Healthy, false, false, ConnectivityStatus::Connected},
        {ProbeServer::Mode::Portal, false, false, ConnectivityStatus::WalledGarden},
        {ProbeServer::Mode::NoContent, true, true, ConnectivityStatus::NoDNSConnection},
        {ProbeServer::Mode::Healthy, false, true, ConnectivityStatus::NoDNSConnection},
    };
    for (const Case& c : cases) {
        server.set(c.mode);
        // The numbers printed on failure identify the row, since every row runs through the same
        // line.
        EXPECT_EQ(check_once(c.server_down ? down : server.url(), c.use_204), c.expected)
            << static_cast<int>(c.mode) << " 204=" << c.use_204 << " down=" << c.server_down;
    }
}

TEST(ConnectivityCheckerTest, KeepsCheckingAndRaisesStatusChangedOncePerChange) {
    ProbeServer server;
    runtime::MainLoopQueue queue;
    ConnectivityChecker checker(queue, fast(server.url()));
    checker.use_http204_method();
    std::vector<ConnectivityStatus> changes;
    std::vector<ConnectivityStatus> finished;
    checker.on_status_changed([&](ConnectivityStatus s) { changes.push_back(s); });
    checker.on_check_finished([&](ConnectivityStatus s) { finished.push_back(s); });
    // Before the first check the status is pending, so the first answer already counts as a
    // change.
    EXPECT_EQ(checker.status(), ConnectivityStatus::PendingCheck);

    checker.start_check();  // keeps checking after a success
    ASSERT_TRUE(backend_test::pump_until(queue, [&] { return finished.size() >= 3; }));
    // Three or more checks have finished with the same answer, but the change is reported once.
    EXPECT_EQ(changes, std::vector<ConnectivityStatus>{ConnectivityStatus::Connected});

    server.set(ProbeServer::Mode::Portal);
    std::size_t seen = finished.size();
    // A check already under way at the switch may still finish as Connected, so this waits for
    // three more results and for the latest to be the new status.
    ASSERT_TRUE(backend_test::pump_until(queue, [&] {
        return finished.size() >= seen + 3 && finished.back() == ConnectivityStatus::WalledGarden;
    }));
    EXPECT_EQ(changes, (std::vector<ConnectivityStatus>{ConnectivityStatus::Connected,
                                                        ConnectivityStatus::WalledGarden}));
    // A failed answer does not end the checking either; it goes on until stop().
    EXPECT_TRUE(checker.checking());
    checker.stop();
    EXPECT_FALSE(checker.checking());
}

TEST(ConnectivityCheckerTest, StopOnSuccessEndsAndInterruptRestartsAWaitingCheck) {
    ProbeServer server;
    server.set(ProbeServer::Mode::Portal);
    runtime::MainLoopQueue queue;
    auto settings = fast(server.url());
    settings.retry_interval = std::chrono::hours(1);  // only an interrupt checks again
    ConnectivityChecker checker(queue, settings);
    checker.use_http204_method();
    std::vector<ConnectivityStatus> finished;
    checker.on_check_finished([&](ConnectivityStatus s) { finished.push_back(s); });

    checker.start_check(true, false);
    ASSERT_TRUE(backend_test::pump_until(queue, [&] { return finished.size() == 1; }));
    EXPECT_EQ(finished[0], ConnectivityStatus::WalledGarden);
    // From here on a new check would report Connected, so a second result reveals whether the
    // check was really restarted.
    server.set(ProbeServer::Mode::NoContent);
    checker.start_check(true, false);  // a check is running (waiting to retry): left alone
    EXPECT_TRUE(checker.checking());
    // The second argument interrupts the wait. Without it the next check would come after an hour,
    // long after the pump had given up.
    checker.start_check(true, true);  // restarted now
    ASSERT_TRUE(backend_test::pump_until(queue, [&] { return finished.size() == 2; }));
    EXPECT_EQ(finished[1], ConnectivityStatus::Connected);
    // The end of checking is waited for instead of tested at once, so the test does not depend on
    // the flag being cleared before the result is delivered.
    ASSERT_TRUE(backend_test::pump_until(queue, [&] { return !checker.checking(); }));
}

TEST(ConnectivityCheckerTest, DebugSwitchWritesOneLinePerCheckAndRemovedListenersStayQuiet) {
    ProbeServer server;
    runtime::LogCapture log;
    runtime::MainLoopQueue queue;
    ConnectivityChecker checker(queue, fast(server.url()));
    checker.use_http204_method();
    int removed_calls = 0, kept_calls = 0;
    // The returned id is the handle for removal. This listener was added first, so once the kept
    // one has been called, a zero here means it was really skipped.
    auto id = checker.on_check_finished([&](ConnectivityStatus) { ++removed_calls; });
    checker.on_check_finished([&](ConnectivityStatus) { ++kept_calls; });
    checker.remove_listener(id);
    checker.set_show_debug(true);
    checker.start_check(true, false);
    ASSERT_TRUE(backend_test::pump_until(queue, [&] { return kept_calls == 1; }));
    EXPECT_EQ(removed_calls, 0);
    EXPECT_TRUE(log.contains("Connectivity check: Connected"));

    checker.set_show_debug(false);
    // Clears the line written by the first check, which would otherwise make the last expectation
    // fail.
    log.clear();
    // The first check ended on success, so a new one has to be started; its result brings
    // kept_calls to 2.
    checker.start_check(true, true);
    ASSERT_TRUE(backend_test::pump_until(queue, [&] { return kept_calls == 2; }));
    EXPECT_FALSE(log.contains("Connectivity check"));
}

}  // namespace
