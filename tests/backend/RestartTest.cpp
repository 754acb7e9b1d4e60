// Data written before the service is killed outright is there after a restart.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "ServiceHarness.h"

// Runs the backend as a separate process, so that it can be killed by signal without taking the
// test down with it. The child's first output line, read through a pipe, carries its address, and
// requests then go there over HTTP. The test writes through one process, kills it, starts a second
// on the same SQLite file and reads the data back.
extern char** environ;

namespace {

using nlohmann::json;

// The real skyduel-backend program, started on a free port.
class BackendProcess {
  public:
    explicit BackendProcess(const std::string& db_url) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        // Port 0 lets the system pick a free port, which is why the address has to be read back
        // from the child's output.
        std::vector<std::string> args = {SKYDUEL_BACKEND_EXE,
                                         "--db",
                                         db_url,
                                         "--port",
                                         "0",
                                         "--title",
                                         backend_test::shipped_title_path().string(),
                                         "--password-cost",
                                         "minimum",
                                         "--log-level",
                                         "warning"};
        std::vector<char*> argv;
        // These pointers reach into the strings of args, so args must stay unchanged until the
        // spawn; the null after them ends argv.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its copy of the write end: while it is open, a child that dies
        // before printing would leave fgets waiting forever instead of seeing end of file.
        close(out[1]);
        if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        // The first line names the address; it comes once the port is bound.
        if (!fgets(line, sizeof line, f)) throw std::runtime_error("the service printed nothing");
        fclose(f);
        std::string text(line);
        auto at = text.find("http://");
        if (at == std::string::npos) throw std::runtime_error("unexpected first line: " + text);
        url_ = text.substr(at);
        while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
    }
    ~BackendProcess() { kill_hard(); }

    void kill_hard() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        int status = 0;
        // Reaping the child makes sure it is gone before a successor opens the same database.
        waitpid(pid_, &status, 0);
        // The destructor calls this again after a kill by hand; the reset turns that second call
        // into a no-op.
        pid_ = -1;
    }

    json call(const std::string& method, const std::string& path, const json& body = {},
              const std::string& ticket = "") {
        httplib::Client c(url_);
        httplib::Headers h = {{"X-Title-Id", "skyduel"}};
        if (!ticket.empty()) h.emplace("Authorization", "Bearer " + ticket);
        auto r =
            method == "GET" ? c.Get(path, h) : c.Post(path, h, body.dump(), "application/json");
        if (!r) throw std::runtime_error("no answer from " + url_);
        // The HTTP status is not looked at: a refusal comes back as its JSON body and shows up
        // through a missing field or a later comparison.
        return json::parse(r->body);
    }

  private:
    pid_t pid_ = -1;
    std::string url_;
};

TEST(RestartTest, KilledServiceKeepsEverythingItAnswered) {
    // Declared first and so destroyed last: the database folder goes after the second process has
    // been killed.
    backend_test::TempFolder dir;
    std::string db = "sqlite:" + (dir.path() / "backend.sqlite3").string();
    json login = {{"email", "durable@example.com"}, {"password", "pass-word"}};
    {
        BackendProcess first(db);
        json reg = first.call(
            "POST", "/v1/register",
            {{"email", "durable@example.com"}, {"password", "pass-word"}, {"username", "durable"}});
        std::string ticket = reg.at("session_ticket");
        first.call(
            "POST", "/v1/purchase",
            {{"catalog", "color"}, {"item_id", "color1"}, {"currency", "CO"}, {"price", 500}},
            ticket);
        first.call("POST", "/v1/statistics",
                   {{"statistics", {{{"name", "playerkills"}, {"value", 42}}}}}, ticket);
        json added =
            first.call("POST", "/v1/currency/add", {{"currency", "RU"}, {"amount", 7}}, ticket);
        // 27 means 20 RU were held before the 7 were added; the same total is expected after the
        // restart.
        ASSERT_EQ(added.at("balance"), 27);
        first.kill_hard();  // no shutdown, no checkpoint
    }
    BackendProcess second(db);
    // A new login, rather than the old ticket, shows that the account and its password survived
    // too.
    json session = second.call("POST", "/v1/login/email", login);
    std::string ticket = session.at("session_ticket");
    json inv = second.call("GET", "/v1/inventory", {}, ticket);
    EXPECT_EQ(inv["items"][0]["item_id"], "color1");
    EXPECT_EQ(inv["balances"]["CO"], 500);
    EXPECT_EQ(inv["balances"]["RU"], 27);
    json stats = second.call("GET", "/v1/statistics", {}, ticket);
    EXPECT_EQ(stats["statistics"][0]["name"], "playerkills");
    EXPECT_EQ(stats["statistics"][0]["value"], 42);
}

}  // namespace
