#pragma once

#include <cstdint>
#include <string>

#include "profile/CurrencyChange.h"
#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace runtime {
class BackendClient;
}

namespace MAINCONTROLLER {

// Three diagnostics against the backend, for a developer's scene or script;
// no other component calls them. Each logs what the service answered.
class PlayCloudManager : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::PlayCloudManager";
    static void describe(runtime::TypeBuilder<PlayCloudManager>& t);

    // Updates "playerxp" to the value; "User statistics updated" on success.
    void SetStatistics(int playerxp);
    // Logs every statistic as "Statistic (name): value". The argument is not used.
    void GetStatistics(int playerxp);
    // "Added currency" on success; "Error adding in game currency: CODE message".
    void AddInGameCurrency(const std::string& currency, std::int32_t amount);
    void AddInGameCurrency(const CurrencyChange& change);

  private:
    runtime::BackendClient* client();
};

}  // namespace MAINCONTROLLER
