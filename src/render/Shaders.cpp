#include "render/Shaders.h"

namespace render {

namespace {

const char* kVersion = "#version 330 core\n";

// Sun, hemisphere ambient, Blinn-Phong highlight and distance fog with a
// warmer tint towards the sun. Shared by every lit program.
const char* kLighting = R"(
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_ambient_sky;
uniform vec3 u_ambient_ground;
uniform vec3 u_fog_color;
uniform float u_fog_density;
uniform vec3 u_camera_pos;

vec3 light_surface(vec3 albedo, vec3 n, vec3 world_pos, float specular) {
    vec3 l = -u_sun_dir;
    float diffuse = max(dot(n, l), 0.0);
    vec3 ambient = mix(u_ambient_ground, u_ambient_sky, n.y * 0.5 + 0.5);
    vec3 color = albedo * (ambient + u_sun_color * diffuse);
    if (specular > 0.0 && diffuse > 0.0) {
        vec3 v = normalize(u_camera_pos - world_pos);
        float nh = max(dot(n, normalize(l + v)), 0.0);
        // nh^48 by squaring: pow() is dear on a software rasteriser.
        float h2 = nh * nh, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
        color += u_sun_color * (specular * h16 * h16 * h16);
    }
    return color;
}

float fog_visibility(vec3 world_pos) {
    float f = u_fog_density * distance(world_pos, u_camera_pos);
    return exp(-f * f);
}

vec3 fog_tint(vec3 world_pos) {
    vec3 to = normalize(world_pos - u_camera_pos);
    float s = max(dot(to, -u_sun_dir), 0.0);
    s *= s;
    s *= s;
    return mix(u_fog_color, u_sun_color, s * s * 0.25);
}

// A cheap repeatable hash without sin(), which a software rasteriser
// evaluates slowly.
float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

vec3 apply_fog(vec3 color, vec3 world_pos) {
    return mix(fog_tint(world_pos), color, fog_visibility(world_pos));
}
)";

// The sky's colour in a direction, shared by the sky and the sea's reflection.
const char* kSky = R"(
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_ground;

vec3 sky_gradient(vec3 dir) {
    float y = dir.y;
    vec3 above = mix(u_sky_horizon, u_sky_top, sqrt(clamp(y, 0.0, 1.0)));
    vec3 below = mix(u_sky_horizon, u_ground, smoothstep(0.0, 0.12, -y));
    return y >= 0.0 ? above : below;
}
)";

}  // namespace

ShaderSource mesh_shader() {
    ShaderSource s{"mesh", kVersion, kVersion};
    s.vertex += R"(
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
)";
    s.fragment += kLighting;
    s.fragment += R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_fade;

uniform vec4 u_color;
uniform vec3 u_emissive;
uniform float u_specular;
uniform int u_unlit;
uniform int u_has_texture;
uniform sampler2D u_texture;

out vec4 frag;

void main() {
    if (v_fade < 0.999) {
        // Cross-fading trees dissolve by a fixed screen pattern.
        if (hash12(floor(gl_FragCoord.xy)) > v_fade) discard;
    }
    vec4 paint = u_color;
    if (u_has_texture != 0) paint *= texture(u_texture, v_uv);
    vec3 albedo = v_color.rgb * mix(vec3(1.0), paint.rgb, v_color.a);
    float alpha = mix(1.0, paint.a, v_color.a);
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 color = u_unlit != 0 ? albedo : light_surface(albedo, n, v_world, u_specular);
    color += u_emissive;
    frag = vec4(apply_fog(color, v_world), alpha);
}
)";
    return s;
}

ShaderSource terrain_shader() {
    ShaderSource s{"terrain", kVersion, kVersion};
    s.vertex += R"(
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
)";
    s.fragment += kLighting;
    s.fragment += R"(
in vec3 v_world;
in vec3 v_color;
flat in float v_ground;
uniform float u_basemap_distance;
out vec4 frag;
void main() {
    // One normal per facet, from the slope of the surface across the pixel;
    // a skirt, seen only through a seam, is shaded as the ground it hangs from.
    vec3 n = normalize(cross(dFdx(v_world), dFdy(v_world)));
    if (n.y < 0.0) n = -n;
    if (v_ground < 0.5) n = vec3(0.0, 1.0, 0.0);
    vec3 albedo = v_color;
    float d = distance(v_world, u_camera_pos);
    if (d < u_basemap_distance) {
        // Close ground gets a fine speckle; beyond the base-map distance
        // only the base colouring is drawn.
        float h = hash12(floor(v_world.xz * 0.6));
        float fade = 1.0 - smoothstep(u_basemap_distance * 0.6, u_basemap_distance, d);
        albedo *= 1.0 + (h - 0.5) * 0.14 * fade;
    }
    vec3 color = light_surface(albedo, n, v_world, 0.0);
    frag = vec4(apply_fog(color, v_world), 1.0);
}
)";
    return s;
}

ShaderSource sky_shader() {
    ShaderSource s{"sky", kVersion, kVersion};
    s.vertex += R"(
out vec2 v_ndc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    v_ndc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
    s.fragment += kSky;
    s.fragment += R"(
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
)";
    return s;
}

ShaderSource water_shader() {
    ShaderSource s{"water", kVersion, kVersion};
    s.vertex += R"(
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_view_proj;
out vec3 v_world;
void main() {
    vec4 world = u_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    gl_Position = u_view_proj * world;
}
)";
    s.fragment += kLighting;
    s.fragment += kSky;
    s.fragment += R"(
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
)";
    return s;
}

ShaderSource effect_shader() {
    ShaderSource s{"effect", kVersion, kVersion};
    s.vertex += R"(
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
)";
    s.fragment += kLighting;
    s.fragment += R"(
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
flat in int v_look;
uniform int u_additive;
out vec4 frag;
void main() {
    vec2 c = v_uv * 2.0 - 1.0;
    float r2 = dot(c, c);
    float a;
    if (v_look == 0) {          // soft puff with a ragged, billowing edge
        float lumps = abs(fract(c.x * 1.3 + c.y * 0.7 + 0.25) - 0.5) + abs(fract(c.y * 1.9 - c.x * 0.4) - 0.5);
        a = pow(clamp(1.0 - r2 * (0.75 + 0.5 * lumps), 0.0, 1.0), 1.4);
    } else if (v_look == 1) {   // glow
        a = exp(-r2 * 4.0);
    } else if (v_look == 2) {   // disc
        a = 1.0 - smoothstep(0.75, 1.0, sqrt(r2));
    } else if (v_look == 3) {   // spark streak
        a = exp(-r2 * 3.0);
    } else {                    // ribbon, soft across its width
        a = 1.0 - c.y * c.y;
    }
    a *= v_color.a;
    if (a < 0.004) discard;
    // Puffs are lighter in the middle, so a cloud of them has some volume.
    vec3 rgb = v_look == 0 ? v_color.rgb * (1.15 - 0.35 * r2) : v_color.rgb;
    float visible = fog_visibility(v_world);
    if (u_additive != 0) {
        frag = vec4(rgb, a * visible);
    } else {
        frag = vec4(mix(fog_tint(v_world), rgb, visible), a);
    }
}
)";
    return s;
}

}  // namespace render
