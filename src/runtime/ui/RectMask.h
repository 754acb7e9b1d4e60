#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace runtime {

// Clips what its object's children draw, and where they can be hit, to its
// object's rectangle (the viewport of a scroll view).
class RectMask : public Component {
  public:
    static constexpr const char* type_name = "UI::RectMask";
    static void describe(TypeBuilder<RectMask>&) {}
};

}  // namespace runtime
