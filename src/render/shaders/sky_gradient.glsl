// The sky's colour in a direction, shared by the sky and the sea's reflection.
uniform vec3 u_sky_top;
uniform vec3 u_sky_horizon;
uniform vec3 u_ground;

vec3 sky_gradient(vec3 dir) {
    float y = dir.y;
    vec3 above = mix(u_sky_horizon, u_sky_top, sqrt(clamp(y, 0.0, 1.0)));
    vec3 below = mix(u_sky_horizon, u_ground, smoothstep(0.0, 0.12, -y));
    return y >= 0.0 ? above : below;
}
