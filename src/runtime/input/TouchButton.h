#pragma once

#include <string>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/ui/PointerHandler.h"

namespace runtime {

// An on-screen button that holds a virtual button ("Fire1", "Jump") down
// while a finger presses its element.
class TouchButton : public Component, public PointerHandler {
  public:
    std::string buttonName = "Fire1";

    static constexpr const char* type_name = "Input::TouchButton";
    static void describe(TypeBuilder<TouchButton>& t);

    bool held() const { return held_; }

    unsigned pointer_events() const override { return Down | Up; }
    void on_pointer_down(const PointerEvent&) override;
    void on_pointer_up(const PointerEvent&) override;
    void onDisable() override;

  private:
    void release();
    bool held_ = false;
};

}  // namespace runtime
