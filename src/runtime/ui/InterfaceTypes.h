#pragma once

namespace runtime {

// Registers every component and record type of the runtime's interface
// layer with the global registry: interface elements ("UI::..."), input
// ("Input::..."), audio ("Audio::..."), cameras ("Camera::...") and the
// marker service ("Services::MarkerService"). Safe to call again.
void register_interface_types();

class Engine;

// Makes the interface layer's engine services now (input, virtual input,
// event system, immediate-mode GUI, audio, cameras, quality, application),
// so none is first made while the engine walks its systems. Programs call it
// right after making the engine.
void start_interface_services(Engine& engine);

}  // namespace runtime
