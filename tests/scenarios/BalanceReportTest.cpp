/*
 * Runs the balance script as a shell command and checks its exit code and the text it prints, once
 * on the real game for two seeds and then on runs that must fail.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The exit code stays -1 if the command could not be started or did not exit normally.
struct Report {
    int exit_code = -1;
    std::string text;  // standard output and error
};

// Runs tools/balance.sh with the test build's game; arguments are fixed words.
Report balance(const std::string& args) {
    const fs::path tool = fs::path(SKYDUEL_TEST_SOURCE_DIR).parent_path() / "tools" / "balance.sh";
    // The quotes keep a path with spaces in one piece, and standard error joins the output so that
    // failure messages can be searched too.
    const std::string command = "'" + tool.string() + "' " + args + " 2>&1";
    Report r;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return r;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) r.text.append(buf, n);
    const int status = pclose(out);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(BalanceReport, OneRowPerSeedThenTheMedians) {
    const Report r =
        balance(std::string("--seeds 2 --seconds 40 --binary '") + SKYDUEL_PROGRAM + "'");
    ASSERT_EQ(r.exit_code, 0) << r.text;
    EXPECT_NE(r.text.find("seed  wave  outcome"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("\n   1 "), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("\n   2 "), std::string::npos) << r.text;
    // Two seeds were asked for, so a third row would mean the count was ignored.
    EXPECT_EQ(r.text.find("\n   3 "), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("median wave reached"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("wave 1 cleared by"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("kills by weapon, all seeds:"), std::string::npos) << r.text;
}

TEST(BalanceReport, FailedRunsAndBadOptionsAreErrors) {
    // /bin/false exits with 1 at once, so every run counts as failed.
    const Report failed = balance("--seeds 2 --seconds 5 --binary /bin/false");
    EXPECT_EQ(failed.exit_code, 1) << failed.text;
    EXPECT_NE(failed.text.find("2 of 2 runs failed"), std::string::npos) << failed.text;
    for (const char* bad : {"--seeds many", "--frobnicate", "--mode"}) {
        const Report r = balance(std::string(bad) + " --binary /bin/false");
        // Bad options give 2, apart from the 1 of failed runs. "--mode" here is followed by
        // "--binary" instead of a value.
        EXPECT_EQ(r.exit_code, 2) << bad << ": " << r.text;
    }
}

}  // namespace
