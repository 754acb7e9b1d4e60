/*
 * Sends single requests to the game backend and writes the outcome to the log. Each operation
 * fetches the client anew, does nothing further when there is none, and returns before the answer
 * has to be there. Results reach the log alone, so a caller cannot tell success from failure.
 */
#include "profile/PlayCloudManager.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/OnlineServices.h"

namespace MAINCONTROLLER {

using runtime::BackendError;
using runtime::Log;

void PlayCloudManager::describe(runtime::TypeBuilder<PlayCloudManager>& t) {
    t.operation<int>("SetStatistics", &PlayCloudManager::SetStatistics);
    t.operation<int>("GetStatistics", &PlayCloudManager::GetStatistics);
    // An operation passes one argument, so the overload that takes a CurrencyChange is registered;
    // the template argument picks it.
    t.operation<const CurrencyChange&>("AddInGameCurrency", &PlayCloudManager::AddInGameCurrency);
}

// Returns null after logging when the online services cannot be had, so callers test the pointer
// and no standard exception reaches them.
runtime::BackendClient* PlayCloudManager::client() {
    try {
        return &engine().service<runtime::OnlineServices>().backend();
    } catch (const std::exception& e) {
        Log::error(std::string("The game backend cannot be used: ") + e.what());
        return nullptr;
    }
}

void PlayCloudManager::SetStatistics(int playerxp) {
    if (auto* c = client()) {
        // The callbacks capture nothing, so they stay valid if this component is destroyed before
        // the answer.
        c->update_player_statistics(
            {{"playerxp", playerxp}},
            [](const runtime::UpdateStatisticsResult&) { Log::info("User statistics updated"); },
            [](const BackendError& e) { Log::error(e.report()); });
    }
}

void PlayCloudManager::GetStatistics(int) {
    if (auto* c = client()) {
        c->get_player_statistics(
            [](const std::vector<runtime::StatisticValue>& stats) {
                for (const auto& s : stats)
                    Log::info("Statistic (" + s.statistic_name + "): " + std::to_string(s.value));
            },
            [](const BackendError& e) { Log::error(e.report()); });
    }
}

void PlayCloudManager::AddInGameCurrency(const CurrencyChange& change) {
    AddInGameCurrency(change.currency, change.amount);
}

void PlayCloudManager::AddInGameCurrency(const std::string& currency, std::int32_t amount) {
    if (auto* c = client()) {
        c->add_user_virtual_currency(
            currency, amount,
            [](const runtime::ModifyCurrencyResult&) { Log::info("Added currency"); },
            [](const BackendError& e) {
                Log::error("Error adding in game currency: " + e.code + " " + e.message);
            });
    }
}

}  // namespace MAINCONTROLLER
