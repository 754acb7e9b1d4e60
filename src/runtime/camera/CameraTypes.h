#pragma once

namespace runtime {

// Registers "Camera::Camera" and "Camera::FollowCamera". Safe to call again.
void register_camera_types();

}  // namespace runtime
