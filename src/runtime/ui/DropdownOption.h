#pragma once

#include <string>

#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/ui/Sprite.h"

namespace runtime {

// One entry of a drop-down: {"text": "High", "image": "res:Icons/High"}.
struct DropdownOption {
    std::string text;
    Resource<Sprite> image;

    static constexpr const char* type_name = "UI::DropdownOption";
    static void describe(ValueTypeBuilder<DropdownOption>& t) {
        t.field("text", &DropdownOption::text);
        t.field("image", &DropdownOption::image);
    }
};

}  // namespace runtime
