#pragma once

namespace runtime {

class Registry;

// Registers "Camera::Camera" and "Camera::FollowCamera" with `r`.
void register_camera_types(Registry& r);

}  // namespace runtime
