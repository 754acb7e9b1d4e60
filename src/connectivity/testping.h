#pragma once

#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

// A diagnostic: its two buttons ask the connectivity endpoint that answers
// HTTP 204 (the backend's /generate_204) over HTTPS and over plain HTTP, and
// the label shows how each answer ended.
class testping : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::testping";
    runtime::Ref<runtime::Text> output;

    static void describe(runtime::TypeBuilder<testping>& t);

    void CheckInternethttps();
    void CheckInternethttp();

  private:
    void ask(bool https);
};

}  // namespace MAINCONTROLLER
