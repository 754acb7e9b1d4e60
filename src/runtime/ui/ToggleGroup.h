#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace runtime {

class Toggle;

// Makes its toggles a set of choices: switching one on switches the others
// off; unless allowSwitchOff, the one that is on cannot be switched off by a tap.
class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    static constexpr const char* type_name = "UI::ToggleGroup";
    static void describe(TypeBuilder<ToggleGroup>& t);

    void register_toggle(Toggle& toggle);
    void unregister_toggle(Toggle& toggle);
    // Switches every other toggle of the group off.
    void notify_toggle_on(Toggle& toggle);
    bool any_toggles_on() const;
    std::vector<Toggle*> active_toggles() const;
    void set_all_toggles_off();

  private:
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace runtime
