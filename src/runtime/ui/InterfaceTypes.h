#pragma once

namespace runtime {

class Engine;

// Makes the interface layer's engine services now (input, virtual input,
// event system, immediate-mode GUI, audio, cameras, quality, application),
// so none is first made while the engine walks its systems. Programs call it
// right after making the engine.
void start_interface_services(Engine& engine);

}  // namespace runtime
