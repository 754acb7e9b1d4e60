#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "profile/Reward.h"
#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/services/DeviceClock.h"
#include "runtime/ui/UIEvent.h"

namespace MAINCONTROLLER {

// The daily reward calendar: each day the player comes back, the next card
// of the row can be claimed; missing a day, or claiming the last card,
// starts the row again at day 1. It runs on the device's clock and keeps its
// state in the stored keys "LastReward", "LastRewardTime" and "DebugTime".
//
// A claim is credited through the cloud manager and counts only once the
// service has added it: a refused credit (a grant limit, no session, no
// connection) records nothing, so the same day can be claimed again, and
// `onClaimRefused` tells the window with the service's code.
class DailyRewards : public runtime::Component {
  public:
    using Duration = std::chrono::microseconds;

    // Day n is rewards[n - 1].
    std::vector<Reward> rewards;
    runtime::ClockTime lastRewardTime;
    // The day that can be claimed now, 0 when none.
    std::int32_t availableReward = 0;
    // The last day claimed, 0 when none.
    std::int32_t lastReward = 0;
    // The calendar stays open when its reward window is closed after a claim.
    bool keepOpen = false;
    // A claim was credited: the day claimed.
    runtime::UIEvent<int> onClaimPrize;
    // Added to the clock, for trying the calendar out; kept in whole hours.
    Duration debugTime{0};
    // The calendar's current time (the window moves it on every frame).
    runtime::ClockTime now;
    runtime::UIEvent<InitializeOutcome> onInitialize;
    // A claim was not credited: the service's error code, or the client's.
    runtime::UIEvent<std::string> onClaimRefused;

    DailyRewards();
    static constexpr const char* type_name = "MAINCONTROLLER::DailyRewards";
    static void describe(runtime::TypeBuilder<DailyRewards>& t);

    void onStart() override;
    void onApplicationPause(bool paused) override;

    // Works out `availableReward` from the stored claim and the clock.
    void CheckRewards();
    // Claims `availableReward` (the claim button).
    void ClaimPrize();
    // Left until the next reward: 24 hours - ((now + debugTime) - lastRewardTime).
    Duration GetTimeDifference() const;
    // Forgets every claim: deletes the three keys, no debug time.
    void Reset();

    // The start has run (onInitialize has been raised).
    bool initialized() const { return initialized_; }
    // A claim is waiting for the service's answer.
    bool claiming() const { return claiming_; }
    // The calendar's time: now + debugTime.
    runtime::ClockTime clock_time() const { return now + debugTime; }
    // "100", "100 Currency", or the unit alone for an amount below 1.
    static std::string reward_text(const Reward& reward, bool show_name);

  private:
    void complete_claim(int day);

    bool initialized_ = false;
    bool claiming_ = false;
    bool stored_time_unreadable_ = false;
    std::string unreadable_warned_;  // warned once per stored text
};

}  // namespace MAINCONTROLLER
