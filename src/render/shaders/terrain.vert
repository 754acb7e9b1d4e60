#version 330 core
// Height fields with flat facets: the vertex stage.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_view_proj;
out vec3 v_world;
out vec3 v_color;
flat out float v_ground;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_color = a_color.rgb;
    // 0 on the skirts that hide the steps between levels of detail.
    v_ground = a_color.a;
    gl_Position = u_view_proj * world;
}
