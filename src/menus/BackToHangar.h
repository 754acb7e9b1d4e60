#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The way back from a scene entered from the hangar (the walk round it):
// Escape or its button loads the menu scene again.
class BackToHangar : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::BackToHangar";
    static void describe(runtime::TypeBuilder<BackToHangar>& t);

    void onUpdate() override;
    void Back();

  private:
    bool leaving_ = false;
};

}  // namespace MAINCONTROLLER
