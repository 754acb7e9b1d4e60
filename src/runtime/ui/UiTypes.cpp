#include "runtime/ui/UiTypes.h"

#include "runtime/Registry.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/DropdownOption.h"
#include "runtime/ui/EventTrigger.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "runtime/ui/ToggleGroup.h"

namespace runtime {

void register_ui_types() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    auto& r = Registry::global();
    r.add_value<DropdownOption>("UI::DropdownOption");
    r.add<Canvas>("UI::Canvas");
    r.add<RectTransform>("UI::RectTransform");
    r.add<RectMask>("UI::RectMask");
    // Bases before the kinds that inherit their fields.
    r.add<Graphic>("UI::Graphic");
    r.add<Text>("UI::Text");
    r.add<Image>("UI::Image");
    r.add<Selectable>("UI::Selectable");
    r.add<Button>("UI::Button");
    r.add<Slider>("UI::Slider");
    r.add<ToggleGroup>("UI::ToggleGroup");
    r.add<Toggle>("UI::Toggle");
    r.add<Dropdown>("UI::Dropdown");
    r.add<InputField>("UI::InputField");
    r.add<ScrollRect>("UI::ScrollRect");
    r.add<EventTrigger>("UI::EventTrigger");
}

}  // namespace runtime
