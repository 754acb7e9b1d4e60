/*
 * Enters the interface component types and one option value type in the registry passed in, so a
 * single call makes the whole set known to it.
 */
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

void register_ui_types(Registry& r) {
    // DropdownOption goes in through add_value, the one entry here that is registered as a value
    // and not with add.
    r.add_value<DropdownOption>();
    r.add<Canvas>();
    r.add<RectTransform>();
    r.add<RectMask>();
    r.add<Graphic>();
    r.add<Text>();
    r.add<Image>();
    r.add<Selectable>();
    r.add<Button>();
    r.add<Slider>();
    r.add<ToggleGroup>();
    r.add<Toggle>();
    r.add<Dropdown>();
    r.add<InputField>();
    r.add<ScrollRect>();
    r.add<EventTrigger>();
}

}  // namespace runtime
