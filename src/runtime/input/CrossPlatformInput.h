#pragma once

#include <memory>
#include <string_view>

#include "runtime/input/VirtualAxis.h"
#include "runtime/input/VirtualButton.h"

namespace runtime {

class VirtualInput;

// The virtual input layer of the running engine (Engine::current()): what the
// game's control adapters and cameras read ("Horizontal", "Mouse X",
// "HorizontalCam", "Fire1", "Jump", ...), and where on-screen controls put
// their values.
class CrossPlatformInput {
  public:
    static VirtualInput& layer();

    static float get_axis(std::string_view name);
    static float get_axis_raw(std::string_view name);
    static bool get_button(std::string_view name);
    static bool get_button_down(std::string_view name);
    static bool get_button_up(std::string_view name);

    static bool axis_exists(std::string_view name);
    static bool button_exists(std::string_view name);
    static bool register_virtual_axis(std::shared_ptr<VirtualAxis> axis);
    static void unregister_virtual_axis(const VirtualAxis& axis);
    static bool register_virtual_button(std::shared_ptr<VirtualButton> button);
    static void unregister_virtual_button(const VirtualButton& button);
    // The registered axis of that name, or null.
    static VirtualAxis* virtual_axis_reference(std::string_view name);
    static void set_axis(std::string_view name, float value);
    static void set_button_down(std::string_view name);
    static void set_button_up(std::string_view name);
};

}  // namespace runtime
