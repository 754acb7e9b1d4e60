/*
 * Bundles the widget references of one pilot card and registers them by name, so that a component
 * can hold single cards or a list of them.
 */
#pragma once

#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

// One player card of a status or results panel.
struct stateui {
    runtime::Ref<runtime::Text> name;
    runtime::Ref<runtime::Image> badge;
    runtime::Ref<runtime::Image> picture;
    runtime::Ref<runtime::Text> level;

    static constexpr const char* type_name = "MAINCONTROLLER::stateui";
    // Uses the value type builder because a card is a plain value inside its owner, not a
    // component.
    static void describe(runtime::ValueTypeBuilder<stateui>& t) {
        t.field("name", &stateui::name);
        t.field("badge", &stateui::badge);
        t.field("picture", &stateui::picture);
        t.field("level", &stateui::level);
    }
};

}  // namespace MAINCONTROLLER
