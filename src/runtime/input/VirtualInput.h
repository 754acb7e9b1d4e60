#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/Registry.h"
#include "runtime/input/VirtualAxis.h"
#include "runtime/input/VirtualButton.h"

namespace runtime {

class Engine;

// The virtual input layer: named axes and buttons that components register,
// set and remove, in front of the hardware axes and buttons of the same
// names. An engine service (engine.service<VirtualInput>()); CrossPlatformInput
// answers for the running engine.
//
// Reading a name gives the registered virtual axis's value; while that value
// is 0 and the axis matches the hardware axis, the hardware axis's value.
// A name with no virtual axis reads the hardware axis. Buttons are held
// while either the virtual or the hardware button is.
class VirtualInput {
  public:
    explicit VirtualInput(Engine& engine);

    /* AXES */
    // False, with a warning, when another axis already has the name: the
    // first registration stays.
    bool register_axis(std::shared_ptr<VirtualAxis> axis);
    // Removes this very axis; an axis registered by someone else under the
    // same name stays. Harmless when it is not registered.
    void unregister_axis(const VirtualAxis& axis);
    // Removes whatever axis has the name.
    void unregister_axis(std::string_view name);
    VirtualAxis* find_axis(std::string_view name) const;
    bool axis_exists(std::string_view name) const { return find_axis(name) != nullptr; }
    // Sets the registered axis, registering a new one first if there is none.
    void set_axis(std::string_view name, float value);

    /* BUTTONS */
    bool register_button(std::shared_ptr<VirtualButton> button);
    void unregister_button(const VirtualButton& button);
    void unregister_button(std::string_view name);
    VirtualButton* find_button(std::string_view name) const;
    bool button_exists(std::string_view name) const { return find_button(name) != nullptr; }
    void press_button(std::string_view name);
    void release_button(std::string_view name);

    /* READING */
    float get_axis(std::string_view name) const;
    float get_axis_raw(std::string_view name) const;
    bool get_button(std::string_view name) const;
    bool get_button_down(std::string_view name) const;
    bool get_button_up(std::string_view name) const;

    std::size_t axis_count() const { return axes_.size(); }
    std::size_t button_count() const { return buttons_.size(); }

  private:
    float read_axis(std::string_view name, bool raw) const;

    Engine& engine_;
    template <class V>
    using ByName = std::unordered_map<std::string, V, StringHash, StringKeyEqual>;
    ByName<std::shared_ptr<VirtualAxis>> axes_;
    ByName<std::shared_ptr<VirtualButton>> buttons_;
};

}  // namespace runtime
