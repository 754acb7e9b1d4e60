/*
 * Keeps cameras in enabling order as Refs, sweeping out null ones on each change.
 */
#include "runtime/camera/CameraList.h"

#include <algorithm>

#include "runtime/camera/Camera.h"

namespace runtime {

void CameraList::add(Camera& camera) {
    // Dropping an earlier entry first prevents duplicates and moves a re-enabled camera to the
    // end.
    std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.get() == &camera; });
    cameras_.emplace_back(&camera);
}

void CameraList::remove(Camera& camera) {
    std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.get() == &camera; });
}

std::vector<Camera*> CameraList::enabled() const {
    std::vector<Camera*> out;
    for (const auto& c : cameras_)
        if (c && c->is_active_and_enabled()) out.push_back(c.get());
    return out;
}

}  // namespace runtime
