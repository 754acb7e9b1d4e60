#pragma once

#include <string>

#include "runtime/input/KeyCode.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UIEvent.h"

namespace runtime {

// A one-line text entry. A tap gives it the keyboard; typed text is added
// (filtered by the content type, up to characterLimit characters; 0 is no
// limit), Backspace removes the last character, Return, Escape or a tap
// elsewhere ends the editing and runs the end-edit handlers with the text.
// The label shows the text (dots for a password), the placeholder shows
// while it is empty.
class InputField : public Selectable {
  public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, EmailAddress, Password };

    std::string text;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    static constexpr const char* type_name = "UI::InputField";
    static void describe(TypeBuilder<InputField>& t);

    // Filtered and limited as typing is; the value-changed handlers run when it changes.
    void set_text(const std::string& value);
    void set_text_without_notify(const std::string& value);
    bool is_focused() const { return focused_; }
    void activate();
    // Ends editing (end-edit handlers) if it was being edited.
    void deactivate();
    std::string shown_text() const;

    // Keyboard input while focused (the event system forwards it).
    void type_text(std::string_view utf8);
    void press_key(KeyCode key);

    unsigned pointer_events() const override { return Selectable::pointer_events() | Click; }
    void on_pointer_click(const PointerEvent&) override { activate(); }
    void on_deselect() override { deactivate(); }

    void onStart() override { refresh(); }
    void onDisable() override;

  private:
    std::string filtered(const std::string& candidate) const;
    void change_to(std::string value, bool notify);
    void refresh();
    bool focused_ = false;
};

}  // namespace runtime
