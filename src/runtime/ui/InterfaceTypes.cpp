/*
 * Asks the engine for eight services one after another and drops what each call returns, so the
 * calls matter only for making the services exist, from the input state first to the application
 * last.
 */
#include "runtime/ui/InterfaceTypes.h"

#include "runtime/Engine.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/camera/CameraList.h"
#include "runtime/camera/QualitySettings.h"
#include "runtime/input/InputState.h"
#include "runtime/input/VirtualInput.h"
#include "runtime/services/Application.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/GuiState.h"

namespace runtime {

void start_interface_services(Engine& engine) {
    engine.service<InputState>();
    engine.service<VirtualInput>();
    engine.service<EventSystem>();
    engine.service<GuiState>();
    engine.service<AudioSystem>();
    engine.service<CameraList>();
    engine.service<QualitySettings>();
    engine.service<Application>();
}

}  // namespace runtime
