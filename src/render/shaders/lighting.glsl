// Sun, hemisphere ambient, Blinn-Phong highlight and distance fog with a
// warmer tint towards the sun. Shared by every lit program.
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
