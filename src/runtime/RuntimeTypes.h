#pragma once

namespace runtime {

class Registry;

// Registers the runtime's own component and record types with `r`: the
// animator here and those of every runtime folder (interface elements,
// input, cameras, audio, physics, 3D drawing, the marker service).
void register_runtime_types(Registry& r);

}  // namespace runtime
