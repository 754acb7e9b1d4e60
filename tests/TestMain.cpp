// main() of every test program: GoogleTest, with error-level log lines turned
// into failures of the running test unless the test expects them.

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "ExpectLogError.h"
#include "runtime/Log.h"

namespace test_support {

namespace {

// One live ExpectLogError. The entry is found again by its owner's address, which stays right
// because the class can be neither copied nor moved.
struct Expected {
    const ExpectLogError* owner;
    std::string text;
    int seen = 0;
};

// Built on first use, so it does not depend on the order in which static objects are set up.
std::mutex& mutex() {
    static std::mutex m;
    return m;
}

std::vector<Expected>& expected() {
    static std::vector<Expected> list;
    return list;
}

}  // namespace

ExpectLogError::ExpectLogError(std::string text) : text_(std::move(text)) {
    std::lock_guard lock(mutex());
    expected().push_back({this, text_});
}

ExpectLogError::~ExpectLogError() {
    int count = 0;
    {
        // The lock ends with this block, before ADD_FAILURE, so the failure is reported without
        // holding the mutex.
        std::lock_guard lock(mutex());
        auto& list = expected();
        auto it = std::find_if(list.begin(), list.end(),
                               [this](const Expected& e) { return e.owner == this; });
        // Read before the erase, which invalidates the iterator.
        count = it->seen;
        list.erase(it);
    }
    if (count == 0) ADD_FAILURE() << "expected an error in the log containing \"" << text_ << "\"";
}

int ExpectLogError::seen() const {
    std::lock_guard lock(mutex());
    for (const auto& e : expected())
        if (e.owner == this) return e.seen;
    return 0;
}

void report_error_line(const std::string& line) {
    {
        std::lock_guard lock(mutex());
        bool matched = false;
        // The loop does not stop at the first match: a line counts for each expectation whose text
        // it contains, so overlapping declarations are all met by it.
        for (auto& e : expected()) {
            if (line.find(e.text) != std::string::npos) {
                ++e.seen;
                matched = true;
            }
        }
        if (matched) return;
    }
    ADD_FAILURE() << "unexpected error in the log: " << line;
}

}  // namespace test_support

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    auto sink = runtime::Log::add_sink([](runtime::LogLevel level, std::string_view line) {
        if (level == runtime::LogLevel::Error) test_support::report_error_line(std::string(line));
    });
    int code = RUN_ALL_TESTS();
    // Removed only after the run, so lines logged during the tests reach the sink.
    runtime::Log::remove_sink(sink);
    return code;
}
