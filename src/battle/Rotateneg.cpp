/*
 * A request fixes the goal heading and starts a routine that holds tester at 1 for two seconds;
 * during that time each frame eases the jet toward the goal.
 */
#include "battle/Rotateneg.h"

#include "runtime/Engine.h"
#include "runtime/Time.h"

namespace MAINCONTROLLER {

void Rotateneg::describe(runtime::TypeBuilder<Rotateneg>& t) {
    t.field("tester", &Rotateneg::tester);
    t.field("autocam", &Rotateneg::autocam);
    t.field("smooth", &Rotateneg::smooth);
    t.operation("rotation", &Rotateneg::rotation);
    t.routine("Turn", &Rotateneg::Turn);
}

void Rotateneg::find_camera() {
    if (runtime::GameObject* rig = engine().find("JetCameraRig"))
        autocam = rig->get_component<runtime::FollowCamera>();
}

void Rotateneg::onStart() {
    find_camera();
}

void Rotateneg::onUpdate() {
    if (tester != 1.0f) return;
    // Covers a share of the angle that is left: with smooth 5 and a 0.02 second frame, a tenth, so
    // the swing starts fast and slows down.
    transform().set_rotation(runtime::Quaternion::slerp(transform().rotation(), targetRotation,
                                                        smooth * runtime::Time::delta_time()));
}

void Rotateneg::rotation() {
    // Taken once per request, since a goal read from the turning jet would keep moving. World up
    // removes the roll, but the pitch is mirrored: a 20 degree climb becomes a 20 degree dive.
    targetRotation =
        runtime::Quaternion::look_rotation(-transform().forward(), runtime::Vector3::up());
    start_routine(Turn());
}

runtime::Routine Rotateneg::Turn() {
    // A rig added after the jet (or a scene without one) is looked up again.
    if (!autocam) find_camera();
    tester = 1.0f;
    if (autocam) autocam->moveSpeed = 4.0f;
    co_await runtime::wait_seconds(2.0);
    tester = 0.0f;
    // A fixed 8, not the speed the camera had before the turn.
    if (autocam) autocam->moveSpeed = 8.0f;
}

}  // namespace MAINCONTROLLER
