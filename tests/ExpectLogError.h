#pragma once

// Every test program fails the running test when an error-level line reaches
// the log (TestMain.cpp). A test that provokes an error on purpose declares
// it while it is expected:
//   test_support::ExpectLogError bad_data("unknown component type");
// Lines containing the text pass; the declaration fails the test when no
// such line was logged by the time it goes out of scope.

#include <string>

namespace test_support {

class ExpectLogError {
  public:
    explicit ExpectLogError(std::string text);
    ~ExpectLogError();
    ExpectLogError(const ExpectLogError&) = delete;
    ExpectLogError& operator=(const ExpectLogError&) = delete;

    // How many error lines matched so far.
    int seen() const;

  private:
    std::string text_;
};

// Called by the log sink of the test main for each error-level line; also
// used by the scenario tests for the error lines of the runs they start.
void report_error_line(const std::string& line);

}  // namespace test_support
