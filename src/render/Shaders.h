#pragma once

#include <string>

namespace render {

// The GLSL 3.30 core sources of every program: the files in render/shaders/
// (NAME.vert, NAME.frag and the .glsl parts they include), embedded by the
// build so the game ships no shader files. All of them work in the runtime's
// world frame (see GlFrame.h) and share one lighting and fog model.
struct ShaderSource {
    const char* name;
    std::string vertex;
    std::string fragment;
};

ShaderSource mesh_shader();     // lit models, also instanced (trees, rocks, billboards)
ShaderSource terrain_shader();  // height fields with flat facets
ShaderSource sky_shader();      // gradient, sun and clouds behind everything
ShaderSource water_shader();    // the sea
ShaderSource effect_shader();   // particles, trails and lines

}  // namespace render
