#pragma once

#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

// One pilot card of a dogfight lobby: name, portrait, level line, the
// picture of the pilot's aircraft in its paint, and the rank badge.
struct vsuielement {
    static constexpr const char* type_name = "MAINCONTROLLER::vsuielement";

    runtime::Ref<runtime::Text> name;
    runtime::Ref<runtime::Image> picture;
    runtime::Ref<runtime::Text> level;
    runtime::Ref<runtime::GameObject> screenshot;  // carries the aircraft picture's image
    runtime::Ref<runtime::Image> badge;

    static void describe(runtime::ValueTypeBuilder<vsuielement>& t) {
        t.field("name", &vsuielement::name);
        t.field("picture", &vsuielement::picture);
        t.field("level", &vsuielement::level);
        t.field("screenshot", &vsuielement::screenshot);
        t.field("badge", &vsuielement::badge);
    }
};

}  // namespace MAINCONTROLLER
