#version 330 core
// Particles, trails and lines: the vertex stage.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_look;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
flat out int v_look;
void main() {
    v_world = a_position;
    v_uv = a_uv;
    v_color = a_color;
    v_look = int(a_look + 0.5);
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
