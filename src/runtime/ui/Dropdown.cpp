/*
 * Keeps a chosen index, its caption and an open list in step. Changes to the index are clamped to
 * the options and then shown by refresh_shown_value(); only set_value() also notifies. While the
 * list is open the control is registered as a pop-up with the event system, which sends it clicks
 * on the rows, and option_screen_rect() supplies the geometry for both hit testing and choosing.
 */
#include "runtime/ui/Dropdown.h"

#include <algorithm>
#include <cmath>

#include "runtime/Engine.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/RectTransform.h"

namespace runtime {

void Dropdown::describe(TypeBuilder<Dropdown>& t) {
    t.base<Selectable>();
    t.field("options", &Dropdown::options);
    t.field("value", &Dropdown::value);
    t.field("captionText", &Dropdown::captionText);
    t.field("captionImage", &Dropdown::captionImage);
    t.field("onValueChanged", &Dropdown::onValueChanged);
    t.operation<int>("SetValue", &Dropdown::set_value);
    t.operation("Show", &Dropdown::show);
    t.operation("Hide", &Dropdown::hide);
}

int Dropdown::clamped(int v) const {
    // Without options the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::set_value(int v) {
    v = clamped(v);
    // Compared after clamping: with three options and value 2, a request for 9 becomes 2 and
    // notifies nobody.
    if (v == value) return;
    value = v;
    refresh_shown_value();
    onValueChanged.invoke(value);
}

void Dropdown::set_value_without_notify(int v) {
    value = clamped(v);
    refresh_shown_value();
}

void Dropdown::add_options(const std::vector<std::string>& texts) {
    for (const auto& t : texts) options.push_back({t, {}});
    refresh_shown_value();
}

void Dropdown::clear_options() {
    options.clear();
    value = 0;
    refresh_shown_value();
}

void Dropdown::refresh_shown_value() {
    // The index can lie outside the list, as 0 does when there are no options; the caption is then
    // blank.
    const bool has = value >= 0 && value < static_cast<int>(options.size());
    if (captionText) captionText->text = has ? options[static_cast<std::size_t>(value)].text : "";
    if (captionImage) {
        captionImage->sprite =
            has ? options[static_cast<std::size_t>(value)].image : Resource<Sprite>{};
        // An image without a sprite is switched off rather than left enabled with nothing to show.
        captionImage->set_enabled(static_cast<bool>(captionImage->sprite));
    }
}

void Dropdown::show() {
    if (expanded_ || !is_interactable()) return;
    expanded_ = true;
    engine().service<EventSystem>().open_popup(*this);
}

void Dropdown::hide() {
    if (!expanded_) return;
    expanded_ = false;
    if (auto* events = engine().find_service<EventSystem>()) events->close_popup(*this);
}

Rect Dropdown::option_screen_rect(int index) const {
    const Rect r = RectTransform::rect_of(game_object());
    const float s = RectTransform::scale_of(game_object());
    // Rows go downwards from the control's lower edge, with y pointing up. With y 100, height 20
    // and scale 2, row 0 starts at pixel 160 and row 1 at 120, each 40 high.
    return {r.x * s, (r.y - r.height * static_cast<float>(index + 1)) * s, r.width * s,
            r.height * s};
}

bool Dropdown::popup_contains(const Vector2& p) const {
    if (!expanded_) return false;
    for (int i = 0; i < static_cast<int>(options.size()); ++i)
        if (option_screen_rect(i).contains(p)) return true;
    return false;
}

void Dropdown::on_pointer_click(const PointerEvent& e) {
    if (!is_interactable()) return;
    if (!expanded_) {
        show();
        return;
    }
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        if (option_screen_rect(i).contains(e.position)) {
            // Closed before the value changes, so change handlers already find the list shut.
            hide();
            set_value(i);
            return;
        }
    }
    // A click on the control itself while the list is open lands here and closes it.
    hide();
}

void Dropdown::onEnable() {
    // The field may have been set directly, so it is brought into range here without notifying
    // handlers.
    value = clamped(value);
    refresh_shown_value();
}

void Dropdown::onDisable() {
    Selectable::onDisable();
    // Takes the control off the pop-up list, so a disabled one does not stay open.
    hide();
}

}  // namespace runtime
