#pragma once

#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/InputField.h"

namespace MAINCONTROLLER {

// A diagnostic: its button sends the number typed in its field to
// `url` + "savenumber.php?nb=" and logs how the request ended.
class numbersave : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::numbersave";
    std::string url;
    runtime::Ref<runtime::InputField> numberinput;

    static void describe(runtime::TypeBuilder<numbersave>& t);

    void AssignValue();
};

}  // namespace MAINCONTROLLER
