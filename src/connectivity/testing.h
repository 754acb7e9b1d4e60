#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

// A display test: counts up from 0 to `countTo` in its label, one number
// every 0.1 s.
class testing : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::testing";
    runtime::Ref<runtime::Text> score;
    int countTo = 100;

    static void describe(runtime::TypeBuilder<testing>& t);

    void onStart() override;

  private:
    runtime::Routine count_up();
};

}  // namespace MAINCONTROLLER
