#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/ui/Sprite.h"

namespace MAINCONTROLLER {

// Picks the logo of the image beside it by the stored language: the second
// of `logos` for "Arabic" (a right-to-left title), the first otherwise.
class customlogo : public runtime::Component {
  public:
    std::vector<runtime::Resource<runtime::Sprite>> logos;

    static constexpr const char* type_name = "MAINCONTROLLER::customlogo";
    static void describe(runtime::TypeBuilder<customlogo>& t);

    void onStart() override;
};

}  // namespace MAINCONTROLLER
