#version 330 core
// Particles, trails and lines: the fragment stage.
#include "lighting.glsl"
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
