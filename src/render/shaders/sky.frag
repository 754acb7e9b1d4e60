#version 330 core
// Gradient, sun and clouds behind everything: the fragment stage.
#include "sky_gradient.glsl"
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_camera_pos;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform float u_sun_cos;
uniform vec3 u_fog_color;
uniform vec3 u_cloud_color;
uniform float u_cloud_cover;
uniform float u_time;
out vec4 frag;

float hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}
float value_noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x),
               mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x), u.y);
}

void main() {
    vec4 far_point = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
    vec3 dir = normalize(far_point.xyz / far_point.w - u_camera_pos);
    vec3 color = sky_gradient(dir);
    vec3 l = -u_sun_dir;
    float towards_sun = max(dot(dir, l), 0.0);
    if (u_cloud_cover > 0.0 && dir.y > 0.0) {
        vec2 uv = dir.xz / (dir.y + 0.12) * 1.6 + vec2(u_time * 0.006, u_time * 0.002);
        float n = value_noise(uv) * 0.62 + value_noise(uv * 2.7 + 5.2) * 0.38;
        float cover = smoothstep(1.0 - u_cloud_cover, 1.15 - u_cloud_cover * 0.7, n);
        cover *= smoothstep(0.0, 0.18, dir.y);
        float glow = towards_sun * towards_sun;
        vec3 cloud = u_cloud_color * (0.82 + 0.18 * n) + u_sun_color * (glow * glow * glow * 0.15);
        color = mix(color, cloud, cover * 0.85);
    }
    float s2 = towards_sun * towards_sun, s4 = s2 * s2, s8 = s4 * s4;
    color += u_sun_color * (s8 * s2 * 0.20 + pow(towards_sun, 300.0) * 0.5);
    color = mix(color, vec3(1.0, 0.98, 0.92), smoothstep(u_sun_cos - 0.00008, u_sun_cos, dot(dir, l)));
    // The distant haze meets the fogged ground at the horizon.
    color = mix(color, u_fog_color, (1.0 - smoothstep(0.0, 0.10, abs(dir.y))) * 0.7);
    frag = vec4(color, 1.0);
}
