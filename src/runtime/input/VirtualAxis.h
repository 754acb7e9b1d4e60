#pragma once

#include <string>

namespace runtime {

// A named axis of the virtual input layer whose value a component sets (an
// on-screen stick, a tilt input). Created by the component, registered with
// VirtualInput under its name, read by whoever asks for that name.
class VirtualAxis {
  public:
    // An axis that matches the hardware axis of the same name lets that axis
    // show through while its own value is 0 (keyboard or controller beside
    // the on-screen stick).
    explicit VirtualAxis(std::string name, bool match_with_input_manager = true)
        : name_(std::move(name)), match_(match_with_input_manager) {}

    const std::string& name() const { return name_; }
    bool match_with_input_manager() const { return match_; }

    float value() const { return value_; }
    void update(float value) { value_ = value; }

  private:
    std::string name_;
    bool match_;
    float value_ = 0.0f;
};

}  // namespace runtime
