/*
 * Gathers the light and environment values of a scene into one plain struct and hands the part
 * shared between shaders to a program, so that surfaces, fog and sky agree within a view.
 */
#include "render/SceneLighting.h"

#include "runtime/graphics/Environment.h"
#include "runtime/graphics/GraphicsWorld.h"
#include "runtime/graphics/Light.h"

namespace render {

SceneLighting SceneLighting::from(const runtime::GraphicsWorld& world) {
    SceneLighting s;
    // The default direction is not of unit length (about 0.986), so it is normalized in case no
    // sun replaces it.
    s.sun_direction = s.sun_direction.normalized();
    if (const runtime::Light* sun = world.sun()) {
        s.sun_direction = sun->direction();
        s.sun_color = sun->color * sun->intensity;
    }
    // Sun and environment are looked up separately: a scene with only one of them keeps the
    // defaults for the other.
    if (const runtime::Environment* e = world.environment()) {
        s.ambient_sky = e->ambientSkyColor * e->ambientIntensity;
        s.ambient_ground = e->ambientGroundColor * e->ambientIntensity;
        s.fog_color = e->fogColor;
        s.fog_density = e->fogDensity;
        s.sky_top = e->skyTopColor;
        s.sky_horizon = e->skyHorizonColor;
        s.ground = e->groundColor;
        s.cloud_color = e->cloudColor;
        s.cloud_cover = e->cloudCover;
        s.sun_size = e->sunSize;
    }
    return s;
}

// The program must be in use already, as the renderer arranges. Cloud and sun size values are left
// out; the sky pass sets those itself.
void SceneLighting::apply(ShaderProgram& p, const runtime::Vector3& camera) const {
    p.set("u_sun_dir", sun_direction);
    p.set_rgb("u_sun_color", sun_color);
    p.set_rgb("u_ambient_sky", ambient_sky);
    p.set_rgb("u_ambient_ground", ambient_ground);
    p.set_rgb("u_fog_color", fog_color);
    p.set("u_fog_density", fog_density);
    p.set("u_camera_pos", camera);
    p.set_rgb("u_sky_top", sky_top);
    p.set_rgb("u_sky_horizon", sky_horizon);
    p.set_rgb("u_ground", ground);
}

}  // namespace render
