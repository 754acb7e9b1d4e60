#include "RuntimeTestSupport.h"
#include "runtime/EngineSystem.h"

// The engine's own lists of the frame (first-run hooks to call, destroys to
// do) must never reach an object or component whose memory is gone. The
// address sanitizer build turns any such touch into a failure.

namespace rt_test {
namespace {

using Lines = std::vector<std::string>;

// Runs `act` once in the drawing phase: after every first-run hook of the
// frame and before its deferred destroys.
class DrawPhaseAction : public EngineSystem {
  public:
    explicit DrawPhaseAction(std::function<void(Engine&)> act) : act_(std::move(act)) {}
    void on_draw(Engine& e) override {
        if (!act_) return;
        auto act = std::move(act_);
        act_ = nullptr;
        act(e);
    }

  private:
    std::function<void(Engine&)> act_;
};

class EngineFrameListsTest : public RuntimeTest {
  protected:
    // Two frames with `act` run in the first one's drawing phase.
    void run_two_frames_with(std::function<void(Engine&)> act) {
        DrawPhaseAction system(std::move(act));
        engine->add_system(&system);
        engine->step(0.02f);
        engine->step(0.02f);
        engine->remove_system(&system);
    }
};

TEST_F(EngineFrameListsTest, ComponentDestroyedInTheFrameItWasAddedNeverStarts) {
    start();
    run_two_frames_with([](Engine& e) {
        GameObject& flash = e.create_object("Flash");
        flash.add_component<Recorder>()->label = "flash";
        e.destroy(&flash);
    });
    EXPECT_EQ(hook_log(), (Lines{"r:create", "r:enable", "flash:disable", "flash:destroy"}));
}

TEST_F(EngineFrameListsTest, ComponentDestroyedAloneInTheFrameItWasAddedNeverStarts) {
    start();
    GameObject& pilot = engine->create_object("Pilot");
    run_two_frames_with([&](Engine& e) {
        auto* r = pilot.add_component<Recorder>();
        r->label = "late";
        r->logFrames = false;
        e.destroy(r);
    });
    EXPECT_TRUE(pilot.alive());
    EXPECT_EQ(hook_log(), (Lines{"r:create", "r:enable", "late:disable", "late:destroy"}));
}

TEST_F(EngineFrameListsTest, DestroysQueuedTwiceOrForAGoneParentRunOnce) {
    start();
    GameObject& parent = engine->create_object("Parent");
    GameObject& child = engine->create_object("Child", &parent);
    child.add_component<Recorder>()->logFrames = false;
    engine->step(0.02f);
    hook_log().clear();
    run_two_frames_with([&](Engine& e) {
        // The child goes with its parent before its own queued destroy comes up.
        e.destroy(&parent);
        e.destroy(&child);
        e.destroy(&child, 0.01);
    });
    EXPECT_EQ(hook_log(), (Lines{"r:disable", "r:destroy"}));
}

TEST_F(EngineFrameListsTest, DelayedDestroyOfAnObjectGoneSoonerIsDropped) {
    start();
    GameObject& shell = engine->create_object("Shell");
    shell.add_component<Recorder>()->logFrames = false;
    engine->destroy(&shell, 0.05);
    engine->step(0.02f);
    engine->destroy_immediate(&shell);
    hook_log().clear();
    engine->run_frames(5, 0.02f);  // past the delay: nothing left to destroy
    EXPECT_TRUE(hook_log().empty());
}

}  // namespace
}  // namespace rt_test
