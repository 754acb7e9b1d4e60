/*
 * Draws the state of a DailyRewards calendar as a row of cards and turns button presses into calls
 * on it. onStart finds the calendar, builds the cards and adds the listeners, and the first
 * Refresh waits until the calendar has started. From then on onUpdate moves the calendar's clock,
 * redraws when its values differ from those last shown, and runs the countdown while nothing can
 * be claimed. Refresh has the calendar check its stored state first, while show_states draws the
 * values it already holds. A claim that waits for the service hides the claim and close buttons
 * until the answer comes.
 */
#include "profile/DailyRewardsInterface.h"

#include <fmt/format.h>

#include <chrono>
#include <stdexcept>

#include "profile/CloudManager.h"
#include "profile/DailyRewardUI.h"
#include "profile/DailyRewards.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/Time.h"

namespace MAINCONTROLLER {

namespace chr = std::chrono;
using runtime::Log;

namespace {

// What the reward window says: "You received 5 rubies!".
std::string received_text(const Reward& reward) {
    // An amount of 1 with unit "Ruby" gives "You received 1 ruby!", and 3 with "Currency" gives
    // "You received 3 coins!". Other units are shown as they are written, and an amount below 1
    // leaves the number out.
    const bool one = reward.reward == 1;
    std::string unit = reward.unit;
    if (unit == "Ruby") unit = one ? "ruby" : "rubies";
    if (unit == "Currency") unit = one ? "coin" : "coins";
    if (reward.reward < 1) return "You received " + unit + "!";
    return fmt::format("You received {} {}!", reward.reward, unit);
}

}  // namespace

void DailyRewardsInterface::describe(runtime::TypeBuilder<DailyRewardsInterface>& t) {
    t.field("panel", &DailyRewardsInterface::panel);
    t.field("cardTemplate", &DailyRewardsInterface::cardTemplate);
    t.field("dailyRewardsGroup", &DailyRewardsInterface::dailyRewardsGroup);
    t.field("cardSpacing", &DailyRewardsInterface::cardSpacing);
    t.field("panelReward", &DailyRewardsInterface::panelReward);
    t.field("textReward", &DailyRewardsInterface::textReward);
    t.field("imageReward", &DailyRewardsInterface::imageReward);
    t.field("buttonCloseReward", &DailyRewardsInterface::buttonCloseReward);
    t.field("buttonClaim", &DailyRewardsInterface::buttonClaim);
    t.field("buttonClose", &DailyRewardsInterface::buttonClose);
    t.field("buttonCloseWindow", &DailyRewardsInterface::buttonCloseWindow);
    t.field("textTimeDue", &DailyRewardsInterface::textTimeDue);
    t.field("panelDebug", &DailyRewardsInterface::panelDebug);
    t.field("isDebug", &DailyRewardsInterface::isDebug);
    t.field("buttonAdvanceDay", &DailyRewardsInterface::buttonAdvanceDay);
    t.field("buttonAdvanceHour", &DailyRewardsInterface::buttonAdvanceHour);
    t.field("buttonReset", &DailyRewardsInterface::buttonReset);
    t.field("buttonReloadScene", &DailyRewardsInterface::buttonReloadScene);
    t.field("scrollRect", &DailyRewardsInterface::scrollRect);
    t.field("readyToClaim", &DailyRewardsInterface::readyToClaim);
    t.field("openWhenReady", &DailyRewardsInterface::openWhenReady);
    t.field("dailyRewardsUI", &DailyRewardsInterface::dailyRewardsUI);
    t.field("dailyRewards", &DailyRewardsInterface::dailyRewards);
    t.operation("Offer", &DailyRewardsInterface::Offer);
    t.operation("Show", &DailyRewardsInterface::Show);
    t.operation("Claim", &DailyRewardsInterface::Claim);
    t.operation("CloseReward", &DailyRewardsInterface::CloseReward);
    t.operation("Close", &DailyRewardsInterface::Close);
    t.operation("AdvanceDay", &DailyRewardsInterface::AdvanceDay);
    t.operation("AdvanceHour", &DailyRewardsInterface::AdvanceHour);
    t.operation("Reset", &DailyRewardsInterface::Reset);
    t.operation("ReloadScene", &DailyRewardsInterface::ReloadScene);
    t.operation("Refresh", &DailyRewardsInterface::Refresh);
}

/* START */

void DailyRewardsInterface::onStart() {
    // A calendar assigned to the field wins; otherwise one on the same game object is used.
    if (!dailyRewards) {
        if (auto* own = get_component<DailyRewards>()) dailyRewards.reset(own);
    }
    if (!dailyRewards) {
        Log::error("The daily reward window on \"" + game_object().name() + "\" has no calendar");
        // Nothing is bound and refreshed_ stays false, so onUpdate returns early on each frame.
        return;
    }
    if (!panel) Log::error("The daily reward window has no panel to show and hide");
    // Has to come before the first Refresh, which takes a day as claimable when it finds that
    // day's card.
    build_cards();
    if (panelDebug) panelDebug->set_active(isDebug);
    bind(buttonClaim, &DailyRewardsInterface::Claim);
    bind(buttonCloseReward, &DailyRewardsInterface::CloseReward);
    bind(buttonClose, &DailyRewardsInterface::Close);
    bind(buttonCloseWindow, &DailyRewardsInterface::Close);
    bind(buttonAdvanceDay, &DailyRewardsInterface::AdvanceDay);
    bind(buttonAdvanceHour, &DailyRewardsInterface::AdvanceHour);
    bind(buttonReset, &DailyRewardsInterface::Reset);
    bind(buttonReloadScene, &DailyRewardsInterface::ReloadScene);

    // The listeners hold a Ref and test it, since the calendar or a button may raise its event
    // after this window is gone.
    runtime::Ref<DailyRewardsInterface> self(this);
    dailyRewards->onClaimPrize.add_listener([self](const int& day) {
        if (self) self->on_claim_prize(day);
    });
    dailyRewards->onClaimRefused.add_listener([self](const std::string& code) {
        if (self) self->on_claim_refused(code);
    });
    // Either component may start first. If the calendar already has, its onInitialize event is
    // over and a listener added now would miss that start.
    if (dailyRewards->initialized()) {
        Refresh();
    } else {
        dailyRewards->onInitialize.add_listener([self](const InitializeOutcome&) {
            if (self) self->Refresh();
        });
    }
}

void DailyRewardsInterface::bind(runtime::Ref<runtime::Button>& button,
                                 void (DailyRewardsInterface::*handler)()) {
    // Buttons are optional: one that is not assigned is skipped, and the window works without it.
    if (!button) return;
    runtime::Ref<DailyRewardsInterface> self(this);
    button->onClick.add_listener([self, handler] {
        if (self) (self.get()->*handler)();
    });
}

// Needs dailyRewards to be set, which onStart has checked. With a spacing of 16 and cards 200
// wide, the first card stands at 16, the second at 232, and two cards make the group 448 wide.
void DailyRewardsInterface::build_cards() {
    if (!cardTemplate || !dailyRewardsGroup) {
        Log::error("The daily reward window needs a card template and a group for the cards");
        return;
    }
    runtime::GameObject& group = dailyRewardsGroup->game_object();
    float x = cardSpacing;
    for (std::size_t i = 0; i < dailyRewards->rewards.size(); ++i) {
        runtime::GameObject* made = engine().instantiate(*cardTemplate, &group);
        // A card that could not be made leaves no gap, because x moves on after a finished card.
        // The later cards still get their own day from i.
        if (!made) continue;
        made->transform().set_local_scale(runtime::Vector3::one());
        auto* card = made->get_component<DailyRewardUI>();
        auto* place = made->get_component<runtime::RectTransform>();
        if (!card || !place) {
            Log::error("The card template \"" + cardTemplate.path() +
                       "\" needs a DailyRewardUI and a RectTransform at its root");
            // Without this the unusable copy would stay in the group, outside dailyRewardsUI.
            engine().destroy(made);
            continue;
        }
        card->day = static_cast<std::int32_t>(i) + 1;
        card->reward = dailyRewards->rewards[i];
        card->Initialize();
        // In a row from the group's left edge, whatever the template's anchors.
        place->anchorMin = {0.0f, 0.5f};
        place->anchorMax = {0.0f, 0.5f};
        place->pivot = {0.0f, 0.5f};
        place->anchoredPosition = {x, 0.0f};
        x += place->sizeDelta.x + cardSpacing;
        dailyRewardsUI.emplace_back(card);
    }
    // x already includes the spacing after the last card, so the group ends with the same margin
    // it starts with.
    dailyRewardsGroup->sizeDelta.x = x;
}

/* REFRESH */

void DailyRewardsInterface::Refresh() {
    if (!dailyRewards) return;
    dailyRewards->CheckRewards();
    show_states();
}

// Draws from the calendar's current values without checking them again, so it can run while a
// claim is pending or just after a refusal.
void DailyRewardsInterface::show_states() {
    const int available = dailyRewards->availableReward;
    const int last = dailyRewards->lastReward;
    bool claimable = false;
    for (const runtime::Ref<DailyRewardUI>& card : dailyRewardsUI) {
        if (!card) continue;
        // Tested before the comparison with last. With last 3 and available 4, cards 1 to 3 are
        // claimed, 4 is available and the rest are not yet. When available is 0 no card matches,
        // since days start at 1.
        if (card->day == available) {
            card->state = DailyRewardState::UNCLAIMED_AVAILABLE;
            claimable = true;
        } else if (card->day > last) {
            card->state = DailyRewardState::UNCLAIMED_UNAVAILABLE;
        } else {
            card->state = DailyRewardState::CLAIMED;
        }
        card->Refresh();
    }
    // During a pending claim the card is still claimable, so both arguments are false and neither
    // button shows.
    show_buttons(claimable && !dailyRewards->claiming(), !claimable);
    if (claimable) {
        scroll_to_available();
        // While a claim is pending the text set by Claim is left in place.
        if (textTimeDue && !dailyRewards->claiming())
            textTimeDue->set_text("You can claim your reward!");
    }
    readyToClaim = claimable;
    // Remembered so that onUpdate redraws on a change instead of on each frame.
    shown_available_ = available;
    shown_last_ = last;
    refreshed_ = true;
}

void DailyRewardsInterface::show_buttons(bool claim, bool close) {
    if (buttonClaim) buttonClaim->game_object().set_active(claim);
    if (buttonClose) buttonClose->game_object().set_active(close);
}

// Relies on the card states set just before in show_states, and stops at the first available card.
void DailyRewardsInterface::scroll_to_available() {
    if (!scrollRect) return;
    for (const runtime::Ref<DailyRewardUI>& card : dailyRewardsUI) {
        if (!card || card->state != DailyRewardState::UNCLAIMED_AVAILABLE) continue;
        if (auto* place = card->get_component<runtime::RectTransform>())
            scrollRect->scroll_to(*place);
        return;
    }
}

/* EACH FRAME */

void DailyRewardsInterface::onUpdate() {
    // Before the first refresh the remembered values are still -1 and would count as a change.
    if (!dailyRewards || !dailyRewards->initialized() || !refreshed_) return;
    // Unscaled time keeps the countdown running at real speed when the game is slowed or paused
    // through its time scale.
    dailyRewards->now += chr::duration_cast<chr::microseconds>(
        chr::duration<double>(runtime::Time::unscaled_delta_time()));
    // A claim answered, or the calendar checked again on its own (a return
    // from the background): the cards follow.
    if (dailyRewards->availableReward != shown_available_ ||
        dailyRewards->lastReward != shown_last_)
        show_states();
    // While a card waits, the same text says that the reward can be claimed, and a countdown would
    // overwrite it.
    if (!readyToClaim) update_countdown();

    // Called on each frame because the cloud profile may finish loading long after the card is
    // ready.
    if (openWhenReady) Offer();
}

void DailyRewardsInterface::Offer() {
    if (opened_by_itself_ || !refreshed_ || !readyToClaim || !panel || panel->active_self()) return;
    CloudManager* cloud = CloudManager::CM.get();
    if (cloud && cloud->profile_loaded()) {
        // Set when the window really opens, so an attempt made before the profile has loaded does
        // not use up the single automatic opening.
        opened_by_itself_ = true;
        Show();
    }
}

void DailyRewardsInterface::update_countdown() {
    const DailyRewards::Duration left = dailyRewards->GetTimeDifference();
    // The 24 hours are over: the refresh makes the next day claimable, which sets readyToClaim and
    // ends the countdown.
    if (left <= DailyRewards::Duration::zero()) {
        Refresh();
        return;
    }
    if (!textTimeDue) return;
    // Each cast drops the fraction and the next works on what remains: 18189 seconds give 5 hours,
    // then 3 minutes, then 9 seconds, shown as 05:03:09. A full day shows as 24:00:00.
    const auto h = chr::duration_cast<chr::hours>(left);
    const auto m = chr::duration_cast<chr::minutes>(left - h);
    const auto s = chr::duration_cast<chr::seconds>(left - h - m);
    textTimeDue->set_text(fmt::format("Come back in {0:02}:{1:02}:{2:02} for your next reward",
                                      h.count(), m.count(), s.count()));
}

/* CLAIMS */

void DailyRewardsInterface::Claim() {
    if (!dailyRewards) return;
    dailyRewards->ClaimPrize();
    // Tells a claim that waits for the service from one that ended within the call.
    if (dailyRewards->claiming()) {
        // Counted only when the service has added it: no button meanwhile.
        show_buttons(false, false);
        if (textTimeDue) textTimeDue->set_text("Adding your reward...");
        return;
    }
    // A claim that is already over, such as one that credits nothing, has no later answer to wait
    // for, so the cards are brought up to date here.
    Refresh();
}

// Runs before the calendar has stored the claim, so it fills the reward window and leaves the
// cards alone. They follow once lastReward and availableReward have changed.
void DailyRewardsInterface::on_claim_prize(int day) {
    if (!panelReward) return;
    const Reward& reward = dailyRewards->rewards[static_cast<std::size_t>(day - 1)];
    if (imageReward) imageReward->sprite = reward.sprite;
    if (textReward) textReward->set_text(received_text(reward));
    panelReward->set_active(true);
}

void DailyRewardsInterface::on_claim_refused(const std::string&) {
    // Nothing was recorded: the same card stays to be claimed again.
    show_states();
    // Has to come after show_states, which writes its own message into the same text while a card
    // is claimable.
    if (textTimeDue) textTimeDue->set_text("Your reward could not be added. Try again later.");
}

/* BUTTONS */

void DailyRewardsInterface::Show() {
    if (panel) panel->set_active(true);
    // The cards may be out of date after the time the panel was hidden, so the stored state is
    // checked on opening.
    Refresh();
}

void DailyRewardsInterface::CloseReward() {
    if (panelReward) panelReward->set_active(false);
    // With keepOpen set, the reward window closes and the calendar stays behind it.
    if (dailyRewards && !dailyRewards->keepOpen) Close();
}

void DailyRewardsInterface::Close() {
    // Hides the reward window too, so that it is not left showing without the calendar.
    if (panelReward) panelReward->set_active(false);
    if (panel) panel->set_active(false);
}

// Straight after a claim, one press makes 24 hours and offers the next day, while a second makes
// 48 and starts the row again at day 1. The added time is stored with the next claim, so a restart
// before that loses it.
void DailyRewardsInterface::AdvanceDay() {
    if (!dailyRewards) return;
    dailyRewards->debugTime += chr::hours(24);
    Refresh();
}

void DailyRewardsInterface::AdvanceHour() {
    if (!dailyRewards) return;
    // Steps of whole hours match how debugTime is stored, so nothing is lost when it is read back.
    dailyRewards->debugTime += chr::hours(1);
    Refresh();
}

void DailyRewardsInterface::Reset() {
    if (!dailyRewards) return;
    // The calendar's Reset leaves availableReward and lastReward as they were, so the comparison
    // in onUpdate would not notice it.
    dailyRewards->Reset();
    // The countdown has run out against the earliest date: the next frame
    // offers day 1 again.
    readyToClaim = false;
}

// A scene that fails to load with a standard exception is logged here, and the exception does not
// travel on through the button's event.
void DailyRewardsInterface::ReloadScene() {
    try {
        engine().load_scene(engine().active_scene().name());
    } catch (const std::exception& e) {
        Log::error(std::string("The scene cannot be loaded again: ") + e.what());
    }
}

}  // namespace MAINCONTROLLER
