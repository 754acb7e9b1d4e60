#version 330 core
// Lit models, also instanced (trees, rocks, billboards): the fragment stage.
#include "lighting.glsl"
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
