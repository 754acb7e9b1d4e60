#pragma once

#include <cstdint>
#include <string>

namespace runtime {

// A named button of the virtual input layer, pressed and released by a
// component (an on-screen button). "Down" and "up" last for the frame in
// which they happened.
class VirtualButton {
  public:
    explicit VirtualButton(std::string name, bool match_with_input_manager = true)
        : name_(std::move(name)), match_(match_with_input_manager) {}

    const std::string& name() const { return name_; }
    bool match_with_input_manager() const { return match_; }

    void press();
    void release();
    bool held() const { return held_; }
    bool pressed_this_frame() const;
    bool released_this_frame() const;

  private:
    std::string name_;
    bool match_;
    bool held_ = false;
    // Frame number + 1 of the last press / release (0: never).
    std::uint64_t pressed_frame_ = 0;
    std::uint64_t released_frame_ = 0;
};

}  // namespace runtime
