#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/Template.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/ScrollRect.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

class DailyRewardUI;
class DailyRewards;

// The daily reward calendar's window: a row of cards built from the card
// template, the claim and close buttons, the countdown to the next reward,
// the reward window shown after a credited claim, and a debug panel (only
// when `isDebug` is set) that moves the calendar's clock.
//
// With `openWhenReady`, the window opens by itself once the cloud profile
// has loaded and a card waits; otherwise the screen manager offers it
// (Offer) when the player is where it may cover the screen. Show opens it
// from a button.
class DailyRewardsInterface : public runtime::Component {
  public:
    // The calendar's panel: what Show, Close and close window show and hide.
    runtime::Ref<runtime::GameObject> panel;
    runtime::Resource<runtime::Template> cardTemplate;
    // The group that holds the cards (the scroll view's content).
    runtime::Ref<runtime::RectTransform> dailyRewardsGroup;
    // Canvas units between two cards, and before the first and after the last.
    float cardSpacing = 16.0f;

    runtime::Ref<runtime::GameObject> panelReward;
    runtime::Ref<runtime::Text> textReward;
    runtime::Ref<runtime::Image> imageReward;
    runtime::Ref<runtime::Button> buttonCloseReward;

    runtime::Ref<runtime::Button> buttonClaim;
    runtime::Ref<runtime::Button> buttonClose;
    runtime::Ref<runtime::Button> buttonCloseWindow;
    runtime::Ref<runtime::Text> textTimeDue;

    runtime::Ref<runtime::GameObject> panelDebug;
    bool isDebug = false;
    runtime::Ref<runtime::Button> buttonAdvanceDay;
    runtime::Ref<runtime::Button> buttonAdvanceHour;
    runtime::Ref<runtime::Button> buttonReset;
    runtime::Ref<runtime::Button> buttonReloadScene;

    runtime::Ref<runtime::ScrollRect> scrollRect;
    bool readyToClaim = false;
    bool openWhenReady = true;
    std::vector<runtime::Ref<DailyRewardUI>> dailyRewardsUI;
    runtime::Ref<DailyRewards> dailyRewards;

    static constexpr const char* type_name = "MAINCONTROLLER::DailyRewardsInterface";
    static void describe(runtime::TypeBuilder<DailyRewardsInterface>& t);

    void onStart() override;
    void onUpdate() override;

    // Opens the window when a card waits and the cloud profile has loaded,
    // once per visit of the scene (closed, it stays closed).
    void Offer();

    /* BUTTONS */
    void Show();
    void Claim();
    void CloseReward();
    void Close();
    void AdvanceDay();
    void AdvanceHour();
    void Reset();
    void ReloadScene();

    // Checks the rewards and shows every card's state.
    void Refresh();
    // The calendar's panel is shown.
    bool is_open() const { return panel && panel->active_self(); }

  private:
    void build_cards();
    void bind(runtime::Ref<runtime::Button>& button, void (DailyRewardsInterface::*handler)());
    void show_states();
    void show_buttons(bool claim, bool close);
    void scroll_to_available();
    void on_claim_prize(int day);
    void on_claim_refused(const std::string& code);
    void update_countdown();

    bool refreshed_ = false;
    bool opened_by_itself_ = false;
    // What the cards show, to follow the calendar when it changes on its own.
    int shown_available_ = -1;
    int shown_last_ = -1;
};

}  // namespace MAINCONTROLLER
