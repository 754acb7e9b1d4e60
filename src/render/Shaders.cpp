/*
 * Pairs each program's name with its embedded vertex and fragment text; ShaderSource holds
 * strings, so each call returns its own copy, best fetched once when the program is built.
 */
#include "render/Shaders.h"

#include "render/EmbeddedShaders.h"

namespace render {

ShaderSource mesh_shader() {
    return {"mesh", shader_text::mesh_vert, shader_text::mesh_frag};
}

ShaderSource terrain_shader() {
    return {"terrain", shader_text::terrain_vert, shader_text::terrain_frag};
}

ShaderSource sky_shader() {
    return {"sky", shader_text::sky_vert, shader_text::sky_frag};
}

ShaderSource water_shader() {
    return {"water", shader_text::water_vert, shader_text::water_frag};
}

ShaderSource effect_shader() {
    return {"effect", shader_text::effect_vert, shader_text::effect_frag};
}

}  // namespace render
