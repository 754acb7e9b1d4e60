#version 330 core
// Lit models, also instanced (trees, rocks, billboards): the vertex stage.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_instance_place;  // xyz position, w yaw in radians
layout(location = 5) in vec4 a_instance_scale;  // xyz scale, w fade
layout(location = 6) in vec4 a_instance_tint;

uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform int u_instanced;  // 0 single model, 1 instances, 2 camera-facing instances
uniform vec3 u_camera_pos;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_fade;

void main() {
    vec3 p = a_position;
    vec3 n = a_normal;
    vec4 color = a_color;
    v_fade = 1.0;
    if (u_instanced != 0) {
        vec3 s = a_instance_scale.xyz;
        float yaw = a_instance_place.w;
        vec3 to_camera = u_camera_pos - a_instance_place.xyz;
        if (u_instanced == 2) yaw = atan(to_camera.x, to_camera.z);
        float c = cos(yaw), sn = sin(yaw);
        // A turn about y that takes +z towards +x, as the runtime turns.
        mat3 turn = mat3(c, 0.0, -sn, 0.0, 1.0, 0.0, sn, 0.0, c);
        p = turn * (p * s) + a_instance_place.xyz;
        n = normalize(turn * (n / s));
        if (u_instanced == 2) n = normalize(vec3(0.0, 0.7, 0.0) + 0.3 * normalize(to_camera));
        color.rgb *= a_instance_tint.rgb;
        v_fade = a_instance_scale.w;
    }
    vec4 world = u_model * vec4(p, 1.0);
    v_world = world.xyz;
    v_normal = normalize(u_normal_matrix * n);
    v_uv = a_uv;
    v_color = color;
    gl_Position = u_view_proj * world;
}
