/*
 * Edits a line of text while the field has focus. Typed text, Backspace and the setters all go
 * through change_to(), which filters the whole value, stores it, refreshes the labels and then
 * notifies. Focus is shared with the EventSystem's selection: activate() takes it, and
 * deactivate() gives it up and reports the final text. Typing and keys are ignored without focus,
 * but the setters work at any time.
 */
#include "runtime/ui/InputField.h"

#include <cctype>

#include "runtime/Engine.h"
#include "runtime/ui/EventSystem.h"

namespace runtime {

namespace {

// Code points of a UTF-8 string, each as its bytes.
std::vector<std::string> code_points(std::string_view s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length: 0xC3 starts two bytes, 0xE2 three, 0xF0 four. A stray
        // continuation byte counts as one, so the loop always advances.
        std::size_t n = c < 0x80           ? 1
                        : (c >> 5) == 0x6  ? 2
                        : (c >> 4) == 0xE  ? 3
                        : (c >> 3) == 0x1E ? 4
                                           : 1;
        // A sequence cut off at the end of the string yields the bytes that are left.
        if (i + n > s.size()) n = s.size() - i;
        out.emplace_back(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

void InputField::describe(TypeBuilder<InputField>& t) {
    t.base<Selectable>();
    t.field("text", &InputField::text);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("contentType", &InputField::contentType,
            {ContentType::Standard, ContentType::IntegerNumber, ContentType::DecimalNumber,
             ContentType::EmailAddress, ContentType::Password});
    t.field("readOnly", &InputField::readOnly);
    t.field("textComponent", &InputField::textComponent);
    t.field("placeholder", &InputField::placeholder);
    t.field("onValueChanged", &InputField::onValueChanged);
    t.field("onEndEdit", &InputField::onEndEdit);
    t.operation("ActivateInputField", &InputField::activate);
    t.operation("DeactivateInputField", &InputField::deactivate);
}

std::string InputField::filtered(const std::string& candidate) const {
    std::string out;
    int count = 0;
    bool has_point = false;
    for (const std::string& cp : code_points(candidate)) {
        // The limit counts kept code points, not bytes or rejected characters; zero or less means
        // no limit.
        if (characterLimit > 0 && count >= characterLimit) break;
        const char c = cp[0];
        const bool ascii = cp.size() == 1;
        bool keep = true;
        switch (contentType) {
            case ContentType::IntegerNumber:
                // The minus sign passes only while nothing has been kept, so "1-2" becomes "12".
                keep = ascii &&
                       (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && out.empty()));
                break;
            case ContentType::DecimalNumber:
                keep = ascii && (std::isdigit(static_cast<unsigned char>(c)) ||
                                 (c == '-' && out.empty()) || (c == '.' && !has_point));
                // Later points are dropped: "1.5.2" becomes "1.52".
                if (keep && c == '.') has_point = true;
                break;
            case ContentType::EmailAddress:
                keep = !(ascii && (std::isspace(static_cast<unsigned char>(c)) ||
                                   std::iscntrl(static_cast<unsigned char>(c))));
                break;
            case ContentType::Standard:
            case ContentType::Password:
                keep = !(ascii &&
                         (c == '\n' || c == '\r' || std::iscntrl(static_cast<unsigned char>(c))));
                break;
        }
        if (!keep) continue;
        out += cp;
        ++count;
    }
    return out;
}

void InputField::change_to(std::string value, bool notify) {
    value = filtered(value);
    // Compared after filtering, so typing a letter into a number field notifies nobody.
    const bool changed = value != text;
    text = std::move(value);
    // Text and labels are up to date before the handlers run.
    refresh();
    if (changed && notify) onValueChanged.invoke(text);
}

void InputField::set_text(const std::string& value) {
    change_to(value, true);
}
void InputField::set_text_without_notify(const std::string& value) {
    change_to(value, false);
}

std::string InputField::shown_text() const {
    if (contentType != ContentType::Password) return text;
    // One star for each code point, so a two-byte letter shows as one.
    return std::string(code_points(text).size(), '*');
}

void InputField::refresh() {
    if (textComponent) textComponent->text = shown_text();
    if (placeholder) placeholder->set_enabled(text.empty());
}

void InputField::activate() {
    if (!is_interactable() || readOnly || focused_) return;
    // Set before the selection changes, so a nested call returns at the check above.
    focused_ = true;
    engine().service<EventSystem>().set_selected(this);
}

void InputField::deactivate() {
    if (!focused_) return;
    // Cleared first, so a nested call returns early and onEndEdit fires once for each edit.
    focused_ = false;
    // Clears the selection only while it is still this field, so focus that has moved elsewhere is
    // kept.
    if (auto* events = engine().find_service<EventSystem>(); events && events->selected() == this)
        events->set_selected(nullptr);
    onEndEdit.invoke(text);
}

void InputField::type_text(std::string_view utf8) {
    if (!focused_) return;
    std::string chunk;
    for (char c : utf8) {
        if (c == '\n' || c == '\r') {
            // Text before a line break is kept and the rest discarded: "ab\ncd" adds "ab" and ends
            // the edit.
            if (!chunk.empty()) change_to(text + chunk, true);
            deactivate();
            return;
        }
        chunk += c;
    }
    change_to(text + chunk, true);
}

void InputField::press_key(KeyCode key) {
    if (!focused_) return;
    if (key == KeyCode::Backspace) {
        // Removes a whole code point, since dropping one byte could leave broken UTF-8.
        auto cps = code_points(text);
        if (cps.empty()) return;
        cps.pop_back();
        std::string shorter;
        for (const auto& cp : cps) shorter += cp;
        change_to(shorter, true);
    } else if (key == KeyCode::Return || key == KeyCode::KeypadEnter || key == KeyCode::Escape) {
        // Escape ends the edit just as Return does: the typed text stays.
        deactivate();
    }
}

void InputField::onDisable() {
    Selectable::onDisable();
    // A field disabled in mid-edit gives up its focus and still reports onEndEdit.
    deactivate();
}

}  // namespace runtime
