#pragma once

#include <string>
#include <vector>

#include "runtime/ui/DropdownOption.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Selectable.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/UIEvent.h"

namespace runtime {

// A choice of one option from a list. A tap opens the list below the
// control (one row of the control's height per option, drawn over every
// canvas); a tap on a row chooses it, a tap anywhere else closes the list.
// Its handlers run once for every change, with the new index.
class Dropdown : public Selectable {
  public:
    std::vector<DropdownOption> options;
    int value = 0;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    UIEvent<int> onValueChanged;

    static constexpr const char* type_name = "UI::Dropdown";
    static void describe(TypeBuilder<Dropdown>& t);

    // Clamped to the options; the caption shows the chosen option.
    void set_value(int v);
    void set_value_without_notify(int v);
    void add_options(const std::vector<std::string>& texts);
    void clear_options();
    void refresh_shown_value();

    bool expanded() const { return expanded_; }
    void show();
    void hide();
    // Row `index` of the open list, in screen pixels.
    Rect option_screen_rect(int index) const;

    unsigned pointer_events() const override { return Selectable::pointer_events() | Click; }
    void on_pointer_click(const PointerEvent& e) override;
    bool popup_contains(const Vector2& p) const override;
    void dismiss_popup() override { hide(); }

    void onEnable() override;
    void onDisable() override;

  private:
    int clamped(int v) const;
    bool expanded_ = false;
};

}  // namespace runtime
