/*
 * Looks up the slider once at start and copies its value into `speed` when SetHealth is called;
 * between calls `speed` does not follow the slider.
 */
#include "menus/SLIDER.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

using runtime::Log;

void SLIDER::describe(runtime::TypeBuilder<SLIDER>& t) {
    t.field("speed", &SLIDER::speed);
    t.field("mySlider", &SLIDER::mySlider);
    t.operation("SetHealth", &SLIDER::SetHealth);
}

void SLIDER::onStart() {
    runtime::GameObject* object = engine().find("Slider");
    runtime::Slider* slider = object ? object->get_component<runtime::Slider>() : nullptr;
    if (!slider) {
        Log::error("SLIDER finds no slider on an object named \"Slider\"");
        // Leaves mySlider as it was, so a reference already set through the described field
        // remains in use.
        return;
    }
    mySlider.reset(slider);
}

void SLIDER::SetHealth() {
    if (!mySlider) {
        Log::warning("SLIDER has no slider to read");
        return;
    }
    speed = mySlider->value;
}

}  // namespace MAINCONTROLLER
