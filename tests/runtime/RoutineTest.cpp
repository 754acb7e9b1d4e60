/*
 * Tests routines, which are coroutines that wait across frames, and delayed or repeated calls of
 * operations by name. The Runner component writes each step it reaches into `trace` along with the
 * frame number, so the tests can compare exact timing. Both kinds of work belong to a component
 * and have to end when it is stopped, cancelled or destroyed. Names its type did not register are
 * reported as errors.
 */
#include "RuntimeTestSupport.h"
#include "runtime/RoutineScheduler.h"

namespace rt_test {
namespace {

class Runner : public Component {
  public:
    std::vector<std::string> trace;
    bool flag = false;
    static constexpr const char* type_name = "Test::Runner";
    // Only names registered here can be used as text. Forever and Fails are left out, so tests
    // start them by passing the coroutine itself.
    static void describe(TypeBuilder<Runner>& t) {
        t.routine("Countdown", &Runner::Countdown);
        t.operation("Tick", &Runner::Tick);
        t.operation<int>("Skip", &Runner::Skip);
    }
    // Adds the current frame count, so "tick" in frame 2 becomes "tick@2".
    void mark(const std::string& what) {
        trace.push_back(what + "@" + std::to_string(Engine::current().time_state().frame_count));
    }
    Routine Countdown() {
        mark("begin");
        co_await wait_seconds(0.1);
        mark("after 0.1s");
        co_await next_frame();
        mark("next frame");
        // The condition reads the member through `this`, so it sees a flag that a test sets later.
        co_await wait_until([this] { return flag; });
        mark("flag");
        // Inner begins in the same frame, and Countdown goes on only when Inner has finished.
        co_await Inner();
        mark("inner done");
    }
    Routine Inner() {
        mark("inner");
        co_await next_frame();
        mark("inner resumed");
    }
    // The wait inside the loop hands control back to the engine; without it the call would not
    // return.
    Routine Forever() {
        while (true) {
            mark("loop");
            co_await next_frame();
        }
    }
    // Waits first, so the exception comes out of a later frame and not out of start_routine.
    Routine Fails() {
        co_await next_frame();
        throw std::runtime_error("boom");
    }
    void Tick() { mark("tick"); }
    void Skip(int frames) { mark("skip" + std::to_string(frames)); }
};

class RoutineTest : public RuntimeTest {
  protected:
    RoutineTest() { registry.add<Runner>(); }
    // Starts the engine as well, so tests call it before they touch `engine`.
    Runner& runner() { return *start().create_object("R").add_component<Runner>(); }
};

TEST_F(RoutineTest, WaitsResumeAtTheRightFrames) {
    Runner& r = runner();
    Engine& e = *engine;
    RoutineHandle h = r.start_routine("Countdown");
    ASSERT_TRUE(h);
    EXPECT_EQ(r.trace, (std::vector<std::string>{"begin@0"}));  // runs to its first wait at once
    e.run_frames(6, 0.02f);  // time after frame k is 0.02 (k + 1); 0.1 s reached in frame 4
    e.run_frames(3, 0.02f);
    // Frames 0 to 8 have run with the flag down, so frame 9 is the first to see it. Inner starts
    // there, resumes in frame 10, and Countdown ends in that same frame.
    r.flag = true;
    e.run_frames(4, 0.02f);
    EXPECT_EQ(r.trace,
              (std::vector<std::string>{"begin@0", "after 0.1s@4", "next frame@5", "flag@9",
                                        "inner@9", "inner resumed@10", "inner done@10"}));
    EXPECT_FALSE(e.routines().is_running(h));
}

TEST_F(RoutineTest, StoppedByHandleByNameAndWithTheirOwner) {
    Runner& r = runner();
    Engine& e = *engine;
    RoutineHandle a = r.start_routine(r.Forever());
    e.run_frames(2, 0.02f);  // frame 0 is the one it began in
    r.stop_routine(a);
    e.run_frames(2, 0.02f);
    EXPECT_EQ(r.trace, (std::vector<std::string>{"loop@0", "loop@1"}));

    r.trace.clear();
    r.start_routine("Countdown");
    // The start had already run to its first wait, hence one "begin" line in frame 4, after the
    // four frames above. The ten frames that follow add nothing.
    r.stop_routine("Countdown");
    e.run_frames(10, 0.02f);
    EXPECT_EQ(r.trace, (std::vector<std::string>{"begin@4"}));

    r.start_routine(r.Forever());
    r.game_object().set_active(false);  // deactivation stops routines
    EXPECT_EQ(e.routines().routine_count(), 0u);
    r.game_object().set_active(true);
    r.start_routine(r.Forever());
    // One, not two: reactivating the object did not bring the stopped routine back.
    EXPECT_EQ(e.routines().routine_count(), 1u);
    e.destroy(&r.game_object());
    e.step(0.02f);
    EXPECT_EQ(e.routines().routine_count(), 0u);
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsIt) {
    Runner& r = runner();
    LogCapture log;
    test_support::ExpectLogError boom("boom");
    r.start_routine(r.Fails());
    // The routine began in frame 0, so its wait ends in frame 1, where it throws.
    engine->run_frames(2, 0.02f);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_EQ(engine->routines().routine_count(), 0u);
}

TEST_F(RoutineTest, UnknownRoutineNameIsReportedNotRun) {
    Runner& r = runner();
    LogCapture log;
    test_support::ExpectLogError unknown(
        "Routine \"Nope\" on Test::Runner of \"/R\": no such routine");
    EXPECT_FALSE(r.start_routine("Nope"));
    EXPECT_TRUE(log.contains("Nope"));
}

TEST_F(RoutineTest, DelayedAndRepeatedCallsByNameAndCancel) {
    Runner& r = runner();
    Engine& e = *engine;
    // Frames end at 0.02, 0.04 and 0.06 s, so 0.05 s is first passed in frame 2.
    r.invoke("Tick", 0.05);
    EXPECT_TRUE(r.is_invoking("Tick"));
    e.run_frames(5, 0.02f);  // times 0.02 .. 0.10
    EXPECT_EQ(r.trace, (std::vector<std::string>{"tick@2"}));
    EXPECT_FALSE(r.is_invoking());

    r.trace.clear();
    r.invoke_repeating("Tick", 0.0, 0.04);
    // Five frames cover 0.1 s, and calls fall due 0, 0.04 and 0.08 s after the request, which
    // makes three.
    e.run_frames(5, 0.02f);
    EXPECT_EQ(r.trace.size(), 3u);
    r.cancel_invoke("Tick");
    EXPECT_FALSE(r.is_invoking("Tick"));
    e.run_frames(5, 0.02f);
    EXPECT_EQ(r.trace.size(), 3u);

    r.invoke("Tick", 1.0);
    r.invoke_repeating("Tick", 1.0, 1.0);
    // Without a name it drops the single call and the repeating one together.
    r.cancel_invoke();
    EXPECT_FALSE(r.is_invoking());

    LogCapture log;
    test_support::ExpectLogError unknown(
        "Delayed call of \"NoSuchOperation\" on Test::Runner of \"/R\": no such operation");
    r.invoke("NoSuchOperation", 0.0);
    // No frame has run since the request: a bad name is reported when the call is asked for, even
    // with a delay.
    EXPECT_TRUE(log.contains("NoSuchOperation"));
    EXPECT_FALSE(r.is_invoking());
}

// One misuse of a name: a label for the failure trace, the call to make and the error text it must
// log.
struct UnknownName {
    const char* what;
    std::function<void(Runner&)> act;
    const char* error;
};

TEST_F(RoutineTest, NamesTheTypeDoesNotRegisterAreErrorsNamingObjectComponentAndOperation) {
    Runner& r = runner();
    // "Launch" is not registered at all, while "Skip" is but takes an int. The two faults have
    // different messages, and the start of each message tells which request failed.
    const std::vector<UnknownName> cases = {
        {"call", [](Runner& r) { EXPECT_FALSE(r.call("Launch")); },
         "Call of \"Launch\" on Test::Runner of \"/R\": no such operation"},
        {"call without the argument", [](Runner& r) { EXPECT_FALSE(r.call("Skip")); },
         "Call of \"Skip\" on Test::Runner of \"/R\": it takes an argument"},
        {"delayed call", [](Runner& r) { r.invoke("Launch", 0.0); },
         "Delayed call of \"Launch\" on Test::Runner of \"/R\": no such operation"},
        {"repeated call", [](Runner& r) { r.invoke_repeating("Skip", 0.0, 0.02); },
         "Repeated call of \"Skip\" on Test::Runner of \"/R\": it takes an argument"},
        {"cancelling", [](Runner& r) { r.cancel_invoke("Launch"); },
         "Cancelling calls of \"Launch\" on Test::Runner of \"/R\": no such operation"},
        {"asking", [](Runner& r) { EXPECT_FALSE(r.is_invoking("Launch")); },
         "Asking for calls of \"Launch\" on Test::Runner of \"/R\": no such operation"},
        {"routine", [](Runner& r) { EXPECT_FALSE(r.start_routine("Launch")); },
         "Routine \"Launch\" on Test::Runner of \"/R\": no such routine"},
        {"stopping a routine", [](Runner& r) { r.stop_routine("Launch"); },
         "Stopping routine \"Launch\" on Test::Runner of \"/R\": no such routine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one case only, so an error that fails to appear is reported against the case
        // that should have logged it.
        test_support::ExpectLogError expected(c.error);
        c.act(r);
    }
    // Gives anything queued by mistake the time to run. The call of "Tick" afterwards shows that
    // the component still works.
    engine->run_frames(3, 0.02f);
    EXPECT_TRUE(r.trace.empty());
    EXPECT_FALSE(r.is_invoking());
    EXPECT_TRUE(r.call("Tick"));
    ASSERT_EQ(r.trace.size(), 1u);
    // Compares only the beginning, which leaves the frame number open.
    EXPECT_EQ(r.trace[0].rfind("tick@", 0), 0u);
}

TEST_F(RoutineTest, DelayedCallsEndWithTheirOwner) {
    Runner& r = runner();
    r.invoke_repeating("Tick", 0.0, 0.02);
    // Destroys the component and not its object, so "R" can still be found below.
    engine->destroy(&r);
    engine->run_frames(3, 0.02f);
    // Nothing ran after the destroy: no crash, no call on a dead component.
    EXPECT_FALSE(engine->find("R")->get_component<Runner>());
}

}  // namespace
}  // namespace rt_test
