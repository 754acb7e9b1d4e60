#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "ExpectLogError.h"
#include "runtime/Log.h"

namespace rt_test {
namespace {

using runtime::Log;

// Every test program's main() turns error lines into failures of the running
// test unless the test declares them.
TEST(LogInTests, AnErrorNobodyExpectedFailsTheRunningTest) {
    EXPECT_NONFATAL_FAILURE(Log::error("stray error"), "unexpected error in the log: stray error");
}

TEST(LogInTests, AnExpectedErrorPassesAndOneThatNeverCameFails) {
    {
        test_support::ExpectLogError expected("disk full");
        Log::error("saving failed: disk full");
        Log::error("loading failed: disk full");
        EXPECT_EQ(expected.seen(), 2);
    }
    EXPECT_NONFATAL_FAILURE({ test_support::ExpectLogError never("never logged"); },
                            "expected an error in the log containing \"never logged\"");
}

TEST(LogInTests, WarningsAndInformationPass) {
    Log::warning("only a warning");
    Log::info("just saying");
}

}  // namespace
}  // namespace rt_test
