/*
 * Drives an engine frame by frame and checks when components are created, enabled, started,
 * updated and destroyed. Recorder components append "label:hook" lines to the shared hook_log(),
 * which the tests clear before the stretch they want to compare. Ref handles show whether an
 * object or component is still there after a frame, a destroy or a scene load. Each test calls
 * start() first, since objects are made in the engine it returns.
 */
#include "RuntimeTestSupport.h"

namespace rt_test {
namespace {

using Lines = std::vector<std::string>;

class LifecycleTest : public RuntimeTest {};

TEST_F(LifecycleTest, HooksRunInFrameOrderAndStartPrecedesTheFirstFrame) {
    Engine& e = start();
    GameObject& o = e.create_object("Pilot");
    // The create and enable hooks run inside add_component, before the label is set, so they are
    // logged under the default "r" and later hooks under "a".
    o.add_component<Recorder>()->label = "a";
    // Created on an active object in a running scene: created and enabled at once.
    EXPECT_EQ(hook_log(), (Lines{"r:create", "r:enable"}));
    hook_log().clear();

    e.step(0.02f);  // exactly one physics step
    EXPECT_EQ(hook_log(), (Lines{"a:start", "a:fixed", "a:update", "a:late"}));
    hook_log().clear();
    e.step(0.02f);
    EXPECT_EQ(hook_log(), (Lines{"a:fixed", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, PhysicsStepsFollowTheAccumulatedFrameTime) {
    Engine& e = start();
    e.create_object("Body").add_component<Recorder>();
    struct Case {
        float frame;
        int frames;
        int steps;
    };
    // Each count is the total time divided by the 0.02 s step, rounded down: 10 x 0.05 s gives 25,
    // one second gives 50, and 7 x 0.01 s gives 3 with 0.01 s left waiting.
    for (Case c : {Case{0.05f, 10, 25}, Case{1.0f / 60.0f, 60, 50}, Case{0.01f, 7, 3}}) {
        // Drain what a previous case left in the accumulator.
        e.time_state().fixed_accumulator = 0;
        hook_log().clear();
        e.run_frames(c.frames, c.frame);
        long steps = std::count(hook_log().begin(), hook_log().end(), "r:fixed");
        EXPECT_EQ(steps, c.steps) << "frame " << c.frame << " x " << c.frames;
    }
}

TEST_F(LifecycleTest, LongFramesAreCappedSoPhysicsDoesNotSpiral) {
    Engine& e = start();
    e.create_object("Body").add_component<Recorder>();
    hook_log().clear();
    // Uncapped, 5 s would need 250 steps. The cap leaves a third of a second, which holds 16.67
    // steps, so 16 whole ones run.
    e.step(5.0f);
    long steps = std::count(hook_log().begin(), hook_log().end(), "r:fixed");
    EXPECT_EQ(steps, 16);  // 1/3 s of game time at 0.02 s
}

TEST_F(LifecycleTest, ComponentCreatedDuringAFrameStartsNextFrame) {
    Engine& e = start();
    GameObject& o = e.create_object("A");
    e.step(0.01f);
    auto* r = o.add_component<Recorder>();
    r->label = "late";
    hook_log().clear();
    e.step(0.01f);
    // The late component has to start before its own frame hooks, so the start line comes first
    // whatever else this frame logs.
    EXPECT_EQ(hook_log().front(), "late:start");
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeAndReactivationEnablesIt) {
    Engine& e = start();
    GameObject& parent = e.create_object("Parent");
    GameObject& child = e.create_object("Child", &parent);
    auto* r = child.add_component<Recorder>();
    // Leaves the fixed, update and late lines out, so the log holds only the changes of state
    // under test.
    r->logFrames = false;
    hook_log().clear();

    parent.set_active(false);
    // Switching the parent off leaves the child's own flag set; only the state derived from its
    // ancestors changes. That is why the child comes back without being switched on itself.
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_TRUE(child.active_self());
    EXPECT_FALSE(r->is_active_and_enabled());
    parent.set_active(true);
    // Switching just the component gives the same pair of hooks as switching the parent. No frame
    // runs in this test, so no start line appears.
    r->set_enabled(false);
    r->set_enabled(true);
    EXPECT_EQ(hook_log(), (Lines{"r:disable", "r:enable", "r:disable", "r:enable"}));
}

TEST_F(LifecycleTest, InactiveObjectIsNotCreatedUntilFirstActivated) {
    Engine& e = start();
    GameObject& o = e.create_object("Dormant");
    // Must come before add_component, which would otherwise run the create and enable hooks at
    // once.
    o.set_active(false);
    auto* r = o.add_component<Recorder>();
    r->logFrames = false;
    e.step(0.02f);
    EXPECT_TRUE(hook_log().empty());
    // Create and enable were held back until now; start follows in the next frame, as for a
    // component made on an active object.
    o.set_active(true);
    e.step(0.02f);
    EXPECT_EQ(hook_log(), (Lines{"r:create", "r:enable", "r:start"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndReferencesTurnFalse) {
    Engine& e = start();
    GameObject& o = e.create_object("Doomed");
    GameObject& child = e.create_object("Wing", &o);
    auto* r = o.add_component<Recorder>();
    // The three references cover the object, a component on it and the transform of its child,
    // because the destroy has to take the whole subtree.
    Ref<GameObject> object_ref(o);
    Ref<Recorder> component_ref(r);
    Ref<Transform> wing_ref(child.transform());
    e.step(0.02f);

    e.destroy(&o);
    EXPECT_TRUE(object_ref);  // still there for the rest of the frame
    EXPECT_TRUE(o.destroy_pending());
    hook_log().clear();
    // A pending destroy does not silence the object: its fixed, update and late hooks still run in
    // this frame, and disable and destroy come last.
    e.step(0.02f);
    EXPECT_EQ(hook_log(), (Lines{"r:fixed", "r:update", "r:late", "r:disable", "r:destroy"}));
    EXPECT_FALSE(object_ref);
    EXPECT_FALSE(component_ref);
    EXPECT_FALSE(wing_ref);
    EXPECT_TRUE(component_ref.dangling());
    // Use of a reference whose target is gone throws instead of reaching the dead component.
    EXPECT_THROW((void)component_ref->label, MissingReferenceError);
    EXPECT_EQ(e.active_scene().object_count(), 0u);
}

TEST_F(LifecycleTest, DestroyImmediateAndDelayedDestroy) {
    Engine& e = start();
    GameObject& now = e.create_object("Now");
    Ref<GameObject> now_ref(now);
    e.destroy_immediate(&now);
    EXPECT_FALSE(now_ref);
    EXPECT_EQ(e.find("Now"), nullptr);

    GameObject& later = e.create_object("Later");
    Ref<GameObject> later_ref(later);
    // Four frames make 0.08 s, short of the 0.1 s delay; two more make 0.12 s and pass it.
    e.destroy(&later, 0.1);
    e.run_frames(4, 0.02f);
    EXPECT_TRUE(later_ref);
    e.run_frames(2, 0.02f);
    EXPECT_FALSE(later_ref);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
    Engine& e = start();
    GameObject& o = e.create_object("Ship");
    auto* t = o.add_component<Target>();
    Ref<Target> ref(t);
    // This destroy waits for the end of the frame too, so a step is needed before the checks.
    e.destroy(t);
    e.step(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.get_component<Target>(), nullptr);
    EXPECT_EQ(e.find("Ship"), &o);
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    Engine& e = start();
    GameObject& o = e.create_object("Broken");
    o.add_component<Saboteur>();
    o.add_component<Recorder>()->label = "after";
    LogCapture log;
    // Must be declared before the step, because an error line that no test expects fails the
    // running test.
    test_support::ExpectLogError kaput("Exception in Test::Saboteur.onUpdate on /Broken: kaput");
    e.step(0.02f);
    EXPECT_TRUE(log.contains("Exception in Test::Saboteur.onUpdate on /Broken: kaput"));
    // The Recorder sits on the same object as the throwing component, so its update shows that the
    // exception ended only that one hook call.
    EXPECT_NE(std::find(hook_log().begin(), hook_log().end(), "after:update"), hook_log().end());
}

TEST_F(LifecycleTest, PersistentObjectsSurviveSceneLoads) {
    Engine& e = start({"First", "Second"});
    GameObject& keep = e.create_object("DataObject");
    e.create_object("Child", &keep);
    GameObject& drop = e.create_object("Scenery");
    Ref<GameObject> keep_ref(keep), drop_ref(drop);
    e.keep_across_scene_loads(keep);

    e.load_scene("Second");
    e.step(0.02f);
    EXPECT_EQ(e.active_scene().name(), "Second");
    EXPECT_TRUE(keep_ref);
    EXPECT_FALSE(drop_ref);
    // Children go along with a kept object although only the root was marked, and they stay
    // attached to the same parent object.
    EXPECT_EQ(e.find("DataObject/Child")->parent(), &keep);
    EXPECT_TRUE(keep.persistent());
}

TEST_F(LifecycleTest, ObjectParentedUnderAPersistentOneSurvivesWithIt) {
    Engine& e = start({"First", "Second"});
    GameObject& keep = e.create_object("CloudManager");
    e.keep_across_scene_loads(keep);
    GameObject& late = e.create_object("Late");
    Ref<GameObject> late_ref(late);
    // Joining a persistent parent is enough to make the object persistent; it is not marked by a
    // call of its own.
    late.set_parent(&keep);
    e.load_scene("Second");
    e.step(0.02f);
    EXPECT_TRUE(late_ref);
    EXPECT_TRUE(late.persistent());
    EXPECT_EQ(e.find("CloudManager/Late"), &late);
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPoseWhenReparenting) {
    Engine& e = start();
    GameObject& ship = e.create_object("Ship");
    ship.transform().set_position({10, 0, 0});
    ship.transform().set_rotation(Quaternion::euler(0, 90, 0));
    GameObject& gun = e.create_object("Gun");
    gun.transform().set_position({10, 0, 5});
    // Reparenting keeps the world pose, so the local position is worked out anew from the ship's
    // position and rotation.
    gun.set_parent(&ship);
    EXPECT_TRUE(approximately(gun.transform().position(), Vector3(10, 0, 5)));
    // Ship faces +x, so a point 5 ahead in world z is 5 to its left locally.
    EXPECT_TRUE(approximately(gun.transform().local_position(), Vector3(-5, 0, 0)));
    ship.transform().translate({0, 0, 2});  // along its own forward (+x)
    // The ship moved from x = 10 to x = 12 and carried the gun along, so the gun's world position
    // changes while its local one stays (-5, 0, 0).
    EXPECT_TRUE(approximately(gun.transform().position(), Vector3(12, 0, 5)));
    EXPECT_TRUE(approximately(ship.transform().inverse_transform_point(gun.transform().position()),
                              Vector3(-5, 0, 0)));
    // The gun is already a child of the ship, so this would close a loop in the hierarchy and is
    // refused.
    EXPECT_THROW(ship.set_parent(&gun), std::invalid_argument);
}

}  // namespace
}  // namespace rt_test
