#pragma once

namespace runtime {

class Registry;

// Registers the 3D drawing types ("Graphics::MeshRenderer", "Graphics::Light",
// ...) and their records with `r`.
void register_graphics_types(Registry& r);

}  // namespace runtime
