#pragma once

namespace runtime {

// Registers the 3D drawing types ("Graphics::MeshRenderer", "Graphics::Light",
// ...) and their records with the global registry. Safe to call again.
void register_graphics_types();

}  // namespace runtime
