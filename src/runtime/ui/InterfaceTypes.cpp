#include "runtime/ui/InterfaceTypes.h"

#include "runtime/Engine.h"
#include "runtime/Registry.h"
#include "runtime/audio/AudioSystem.h"
#include "runtime/audio/AudioTypes.h"
#include "runtime/camera/CameraList.h"
#include "runtime/camera/CameraTypes.h"
#include "runtime/camera/QualitySettings.h"
#include "runtime/input/InputState.h"
#include "runtime/input/InputTypes.h"
#include "runtime/input/VirtualInput.h"
#include "runtime/services/Application.h"
#include "runtime/services/MarkerService.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/GuiState.h"
#include "runtime/ui/UiTypes.h"

namespace runtime {

void register_interface_types() {
    register_ui_types();
    register_input_types();
    register_camera_types();
    register_audio_types();
    static bool services = false;
    if (services) return;
    services = true;
    Registry::global().add_value<MarkerKind>("Services::MarkerKind");
    Registry::global().add<MarkerService>("Services::MarkerService");
}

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
