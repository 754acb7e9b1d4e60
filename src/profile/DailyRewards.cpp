/*
 * Works out which day of a reward row can be claimed from the hours since the stored last claim,
 * and records a claim after any credit it needs has gone through. CheckRewards reads the stored
 * keys afresh and sets availableReward and lastReward. ClaimPrize acts on those values and asks
 * the cloud manager for the credit, then complete_claim announces the day, stores it and checks
 * again. Between checks the values in memory stand, so code that moves the clock or changes the
 * keys has to call CheckRewards before relying on them.
 */
#include "profile/DailyRewards.h"

#include <cstdlib>

#include "profile/CloudManager.h"
#include "profile/RoundTripTime.h"
#include "profile/StoredKeys.h"
#include "runtime/Log.h"
#include "runtime/services/BackendClient.h"

namespace MAINCONTROLLER {

namespace chr = std::chrono;
using runtime::Log;

// Until a stored claim is read, the earliest date makes GetTimeDifference negative, which the
// window takes as a reward being due.
DailyRewards::DailyRewards() : lastRewardTime(earliest_date()) {}

void DailyRewards::describe(runtime::TypeBuilder<DailyRewards>& t) {
    t.field("rewards", &DailyRewards::rewards);
    t.field("availableReward", &DailyRewards::availableReward);
    t.field("lastReward", &DailyRewards::lastReward);
    t.field("keepOpen", &DailyRewards::keepOpen);
    t.field("onClaimPrize", &DailyRewards::onClaimPrize);
    t.field("onInitialize", &DailyRewards::onInitialize);
    t.field("onClaimRefused", &DailyRewards::onClaimRefused);
    t.operation("CheckRewards", &DailyRewards::CheckRewards);
    t.operation("ClaimPrize", &DailyRewards::ClaimPrize);
}

std::string DailyRewards::reward_text(const Reward& reward, bool show_name) {
    if (reward.reward < 1) return reward.unit;
    if (show_name) return std::to_string(reward.reward) + " " + reward.unit;
    return std::to_string(reward.reward);
}

/* LIFECYCLE */

void DailyRewards::onStart() {
    now = runtime::DeviceClock::current().now();
    debugTime = chr::hours(Stored::get(keys::DebugTime));
    if (rewards.empty()) Log::warning("The daily reward calendar has no rewards to offer");
    CheckRewards();
    // Set before the event is raised: a window that starts later reads this flag and refreshes at
    // once instead of waiting for an event that has passed.
    initialized_ = true;
    InitializeOutcome outcome;
    if (stored_time_unreadable_) {
        outcome.error = true;
        outcome.errorMessage = "The time of the last claim could not be read";
    }
    onInitialize.invoke(outcome);
}

void DailyRewards::onApplicationPause(bool paused) {
    if (paused) return;
    // Back from the background: the device's clock may have moved far.
    now = runtime::DeviceClock::current().now();
    // The window is not told directly; on its next frame it compares availableReward and
    // lastReward with what its cards show.
    CheckRewards();
}

/* REWARDS */

void DailyRewards::CheckRewards() {
    lastReward = Stored::get(keys::LastReward);
    const std::string stored = Stored::get(keys::LastRewardTime);
    const std::int32_t count = static_cast<std::int32_t>(rewards.size());
    if (count == 0) {
        // A zero here makes ClaimPrize stop before it indexes the empty row.
        availableReward = 0;
        return;
    }
    if (stored.empty()) {
        availableReward = 1;
        return;
    }
    const auto parsed =
        parse_round_trip(stored, runtime::DeviceClock::current().utc_offset_minutes(now));
    stored_time_unreadable_ = !parsed;
    if (!parsed) {
        if (stored != unreadable_warned_)
            Log::warning("The time of the last daily reward claim (\"" + stored +
                         "\") cannot be read; the row starts again at day 1");
        unreadable_warned_ = stored;
        availableReward = 1;
        // Otherwise the cards from day 2 up to the stored day would still show as claimed while
        // day 1 is offered. The stored key keeps its value until the next claim overwrites it.
        lastReward = 0;
        return;
    }
    lastRewardTime = *parsed;
    const auto hours = chr::duration_cast<chr::hours>(clock_time() - lastRewardTime).count();
    Log::info(" Last claim was " + std::to_string(hours) + " hours ago.");
    // With seven rewards and day 3 claimed last, 23 hours give 0 and nothing to claim, 24 to 47
    // hours give 1 and day 4, and 48 hours give 2 and day 1 again. The sign is dropped, so a last
    // claim in the future is judged by its distance alone.
    const auto days = std::llabs(hours) / 24;
    if (days == 0) {
        availableReward = 0;
    } else if (days == 1) {
        // A row shortened since the last claim starts again as well.
        if (lastReward >= count) {
            availableReward = 1;
            lastReward = 0;
        } else {
            availableReward = lastReward + 1;
            Log::info(" Player can claim prize " + std::to_string(availableReward));
        }
    } else {
        availableReward = 1;
        lastReward = 0;
        Log::info(" Prize reset ");
    }
}

// A claim made 23 hours 30 minutes ago leaves 30 minutes. The result is not clamped: it is zero or
// negative once 24 hours have passed.
DailyRewards::Duration DailyRewards::GetTimeDifference() const {
    return Duration(chr::hours(24)) - (clock_time() - lastRewardTime);
}

void DailyRewards::ClaimPrize() {
    // A second press before the answer would ask for the same credit twice.
    if (claiming_) {
        Log::info("The daily reward claim is still on its way");
        return;
    }
    if (availableReward == 0) {
        Log::error("Error! The player is trying to claim the same reward twice.");
        CheckRewards();
        return;
    }
    // Keeps day - 1 inside the row, as both availableReward and rewards are public and can change
    // between checks.
    if (availableReward < 0 || availableReward > static_cast<std::int32_t>(rewards.size())) {
        Log::error("There is no daily reward of day " + std::to_string(availableReward));
        CheckRewards();
        return;
    }
    const int day = availableReward;
    const Reward& reward = rewards[static_cast<std::size_t>(day - 1)];
    const char* currency = reward.unit == "Ruby"       ? "RU"
                           : reward.unit == "Currency" ? "CO"
                                                       : nullptr;
    // With nothing to add at the service, the claim completes within this call and claiming()
    // stays false.
    if (!currency || reward.reward < 1) {
        if (!currency)
            Log::warning("The reward unit \"" + reward.unit + "\" of day " + std::to_string(day) +
                         " credits nothing");
        complete_claim(day);
        return;
    }
    CloudManager* cloud = CloudManager::CM.get();
    if (!cloud) {
        Log::error("The daily reward of day " + std::to_string(day) +
                   " cannot be credited: there is no cloud manager");
        onClaimRefused.invoke("NoCloudManager");
        return;
    }
    // Set before the request goes out, so that an answer given within the call would still clear
    // it.
    claiming_ = true;
    runtime::Ref<DailyRewards> self(this);
    cloud->AddInGameCurrency(currency, reward.reward, [self, day](const runtime::BackendError* e) {
        // The calendar may be gone when the answer arrives, so it is reached through the Ref and
        // checked first.
        DailyRewards* calendar = self.get();
        if (!calendar) return;
        // Cleared before the listeners run, because the window reads claiming() to decide whether
        // the claim button comes back.
        calendar->claiming_ = false;
        if (e) {
            Log::warning("The daily reward of day " + std::to_string(day) + " was not credited (" +
                         e->code + "); it can be claimed again");
            calendar->onClaimRefused.invoke(e->code);
            return;
        }
        calendar->complete_claim(day);
    });
}

// Expects a day inside the row. Listeners run before anything is stored, so they still see the old
// lastReward and availableReward.
void DailyRewards::complete_claim(int day) {
    const Reward& reward = rewards[static_cast<std::size_t>(day - 1)];
    onClaimPrize.invoke(day);
    Log::info(" Reward [" + reward_text(reward, true) + "] Claimed!");
    Stored::set(keys::LastReward, day);
    Log::info("Reward is " + std::to_string(reward.reward));
    const runtime::ClockTime at = clock_time();
    Stored::set(keys::LastRewardTime,
                format_round_trip(at, runtime::DeviceClock::current().utc_offset_minutes(at)));
    // The claim time just stored includes debugTime. If the hours were not kept too, that claim
    // would lie in the future after a restart.
    Stored::set(keys::DebugTime,
                static_cast<int>(chr::duration_cast<chr::hours>(debugTime).count()));
    // Reads back what was just stored: no full hour has passed, so availableReward becomes 0 and
    // lastReward the claimed day.
    CheckRewards();
}

// availableReward and lastReward keep their old values until the next CheckRewards.
void DailyRewards::Reset() {
    Stored::remove(keys::LastReward);
    Stored::remove(keys::LastRewardTime);
    Stored::remove(keys::DebugTime);
    debugTime = Duration(0);
    lastRewardTime = earliest_date();
}

}  // namespace MAINCONTROLLER
