#pragma once

// Runs `skyduel --headless` as a child process and reads its event log. An
// error-level line in the run's log fails the test as one in the test's own
// process does, unless the test expects it (ExpectLogError.h).

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ExpectLogError.h"

namespace scenario {

struct Run {
    int exit_code = -1;
    std::vector<nlohmann::json> events;
    std::string stderr_text;

    std::vector<nlohmann::json> of_type(const std::string& type) const {
        std::vector<nlohmann::json> found;
        for (const auto& e : events)
            if (e.value("type", "") == type) found.push_back(e);
        return found;
    }
};

class Sandbox {
  public:
    Sandbox() {
        char pattern[] = "/tmp/skyduel-scenario-XXXXXX";
        root_ = mkdtemp(pattern);
    }
    ~Sandbox() { std::filesystem::remove_all(root_); }
    std::filesystem::path path(const std::string& name) const { return root_ / name; }

    // Arguments are passed through a shell; tests pass only their own fixed words.
    Run play(const std::string& args) const {
        Run run;
        auto events = path("events.jsonl"), err = path("stderr.txt");
        std::string command = std::string("'") + SKYDUEL_PROGRAM + "' --headless --data-dir '" +
                              path("data").string() + "' --events '" + events.string() + "' " +
                              args + " 2> '" + err.string() + "'";
        int status = std::system(command.c_str());
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) run.events.push_back(nlohmann::json::parse(line));
        for (const auto& e : run.of_type("log"))
            if (e.value("level", "") == "error")
                test_support::report_error_line("skyduel run: " + e.value("line", ""));
        std::ifstream e(err);
        run.stderr_text.assign(std::istreambuf_iterator<char>(e), {});
        return run;
    }

  private:
    std::filesystem::path root_;
};

}  // namespace scenario
