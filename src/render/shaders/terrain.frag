#version 330 core
// Height fields with flat facets: the fragment stage.
#include "lighting.glsl"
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
