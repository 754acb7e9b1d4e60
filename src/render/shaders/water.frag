#version 330 core
// The sea: the fragment stage.
#include "lighting.glsl"
#include "sky_gradient.glsl"
in vec3 v_world;
uniform vec3 u_deep;
uniform vec3 u_shallow;
uniform float u_wave_height;
uniform float u_wave_length;
uniform float u_opacity;
uniform float u_time;
out vec4 frag;

uniform vec3 u_wave_k;      // wave numbers of the three waves
uniform vec3 u_wave_omega;  // their angular speeds

// Slope of three travelling waves.
vec2 wave_slope(vec2 p, float t) {
    const vec2 d0 = vec2(0.8, 0.6), d1 = vec2(-0.5, 0.87), d2 = vec2(0.2, -0.98);
    vec3 phase = vec3(dot(d0, p), dot(d1, p), dot(d2, p)) * u_wave_k + t * u_wave_omega;
    vec3 a = cos(phase) * u_wave_k * vec3(1.0, 0.61, 0.37) * u_wave_height;
    return d0 * a.x + d1 * a.y + d2 * a.z;
}

void main() {
    vec2 slope = wave_slope(v_world.xz, u_time);
    float d = distance(v_world, u_camera_pos);
    // Far waves flatten out instead of shimmering.
    slope *= 1.0 - smoothstep(200.0, 2500.0, d);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec3 v = normalize(u_camera_pos - v_world);
    float f1 = 1.0 - max(dot(n, v), 0.0), f2 = f1 * f1;
    float fresnel = 0.06 + 0.94 * f2 * f2 * f1;
    vec3 r = reflect(-v, n);
    r.y = abs(r.y);
    vec3 l = -u_sun_dir;
    vec3 body = mix(u_deep, u_shallow, clamp(0.45 + n.x * 3.0 + n.z * 2.0, 0.0, 1.0));
    vec3 ambient = mix(u_ambient_ground, u_ambient_sky, 0.85);
    body *= ambient * 1.1 + u_sun_color * (0.35 + 0.4 * max(dot(n, l), 0.0));
    vec3 color = mix(body, sky_gradient(r), fresnel);
    color += u_sun_color * pow(max(dot(r, l), 0.0), 220.0) * 2.0;
    float alpha = mix(u_opacity, 1.0, fresnel);
    frag = vec4(apply_fog(color, v_world), alpha);
}
