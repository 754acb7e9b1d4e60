/*
 * Draws one card of the daily reward calendar. Initialize writes the day, reward text and picture,
 * while Refresh turns the state into a background colour and marks. Neither calls the other, so a
 * changed state shows only after Refresh.
 */
#include "profile/DailyRewardUI.h"

#include <fmt/format.h>

#include "profile/DailyRewards.h"

namespace MAINCONTROLLER {

void DailyRewardUI::describe(runtime::TypeBuilder<DailyRewardUI>& t) {
    t.field("showRewardName", &DailyRewardUI::showRewardName);
    t.field("textDay", &DailyRewardUI::textDay);
    t.field("textReward", &DailyRewardUI::textReward);
    t.field("imageRewardBackground", &DailyRewardUI::imageRewardBackground);
    t.field("imageReward", &DailyRewardUI::imageReward);
    t.field("colorClaim", &DailyRewardUI::colorClaim);
    t.field("colorUnclaimed", &DailyRewardUI::colorUnclaimed);
    t.field("day", &DailyRewardUI::day);
    t.field("reward", &DailyRewardUI::reward);
    t.field("state", &DailyRewardUI::state,
            {DailyRewardState::UNCLAIMED_AVAILABLE, DailyRewardState::UNCLAIMED_UNAVAILABLE,
             DailyRewardState::CLAIMED});
    t.field("availableMark", &DailyRewardUI::availableMark);
    t.field("claimedMark", &DailyRewardUI::claimedMark);
}

void DailyRewardUI::Initialize() {
    // Each widget is tested first, so a card may leave it unset; day 3 reads "Day 3".
    if (textDay) textDay->set_text(fmt::format("Day {0}", day));
    if (textReward) textReward->set_text(DailyRewards::reward_text(reward, showRewardName));
    if (imageReward) imageReward->sprite = reward.sprite;
}

void DailyRewardUI::Refresh() {
    // Claimed and available cards share colorClaim; only the marks below tell them apart.
    if (imageRewardBackground)
        imageRewardBackground->color =
            state == DailyRewardState::UNCLAIMED_UNAVAILABLE ? colorUnclaimed : colorClaim;
    // At most one mark is active: UNCLAIMED_UNAVAILABLE switches both off.
    if (availableMark) availableMark->set_active(state == DailyRewardState::UNCLAIMED_AVAILABLE);
    if (claimedMark) claimedMark->set_active(state == DailyRewardState::CLAIMED);
}

}  // namespace MAINCONTROLLER
