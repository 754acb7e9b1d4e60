#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "profile/CurrencyChange.h"
#include "profile/PurchaseOrder.h"
#include "profile/ServerLoadedData.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace runtime {
class BackendClient;
struct BackendError;
struct CatalogItem;
struct InventoryResult;
struct LoginResult;
struct StatisticValue;
class SocialClient;
}  // namespace runtime

namespace MAINCONTROLLER {

// The one component that talks to the game backend: the four logins, the
// stored credentials, and the cloud profile (statistics, balances, the nine
// catalogs with ownership) that every screen reads. Its single instance
// lives on the menu scene's "CloudManager" object and survives scene loads
// until a battle's exit removes it.
//
// Every request returns at once; answers are applied on the main loop. The
// profile always belongs to the account of the open session: answers of a
// request sent for another session (or to a cloud manager that is gone) are
// dropped, each catalog answer replaces its list, and ownership from the
// latest inventory answer also marks catalogs that arrive after it.
class CloudManager : public runtime::Component {
  public:
    // The one live cloud manager.
    static runtime::Ref<CloudManager> CM;
    // The social network's client has been initialised in this process.
    static bool fbinit;

    // Typed by the player or read from the stored credentials. Not registered
    // as fields: they are never shown, inspected or logged.
    std::string userEmail;
    std::string userPassword;
    std::string username;
    runtime::Ref<runtime::GameObject> addLoginPanel;
    runtime::Ref<runtime::GameObject> recoverButton;
    ServerLoadedData serverLoadedData;
    // The account in use has its starter items.
    bool granted = false;
    // The backend title identifier; empty: $SKYDUEL_TITLE_ID, else "skyduel".
    std::string titleid;

    static constexpr const char* type_name = "MAINCONTROLLER::CloudManager";
    static void describe(runtime::TypeBuilder<CloudManager>& t);

    void onCreate() override;
    void onStart() override;

    /* LOGIN */
    void GetUserEmail(const std::string& emailIn);
    void GetUserPassword(const std::string& passwordIn);
    void GetUsername(const std::string& usernameIn);
    // E-mail login, with registration when the login fails.
    void OnClickLogin();
    // Adds userEmail, userPassword and username to the current account.
    void OnClickAddLogin();
    // Guest login by the device identifier.
    void MobileIdLogin();
    // Login through the social network's client.
    void LoginWithFacebook();

    /* PROFILE */
    // The start-up load: statistics, the nine catalogs, then the inventory.
    void GetAllData();
    void GetStatistics();
    // Sends one statistic; the local profile is not changed.
    void SetorUpdateStatistics(const std::string& name, std::int32_t value);
    using CatalogList = std::vector<PlayerData> ServerLoadedData::*;
    // Loads catalog `catalog` into `temp`, then the inventory if asked.
    void GetCatalog(const std::string& catalog, CatalogList temp, bool getinventory);
    void GetInventory();
    void UpdateData();
    // `outcome`, when given, hears how the purchase itself ended.
    void BuyItem(const std::string& ItemId, const std::string& catalog, const std::string& currency,
                 std::uint32_t price, bool getinventory,
                 std::function<void(const runtime::BackendError* error)> outcome = {});
    // The same, by name with one record (buttons, scripts).
    void BuyItem(const PurchaseOrder& order);
    // Grants the six starter items (price 0 in "MT").
    void GetFirstTimeData();

    /* CURRENCY AND BATTLE RESULTS */
    // Called with null when the request succeeded, else with its error.
    using Outcome = std::function<void(const runtime::BackendError* error)>;
    void AddInGameCurrency(const std::string& currency, std::int32_t amount, Outcome outcome = {});
    void SubstractInGameCurrency(const std::string& currency, std::int32_t amount,
                                 Outcome outcome = {});
    void AddInGameCurrency(const CurrencyChange& change);
    void SubstractInGameCurrency(const CurrencyChange& change);
    // Adds `delta` to "playerxp", "playerlevel", "playerkills" or
    // "playerwins": the local value and the service get cached + delta. While
    // the statistics of this session are not loaded yet, they are loaded
    // first, so a stale or empty cache never overwrites the account's value.
    void AddToStatistic(const std::string& name, std::int32_t delta, Outcome outcome = {});
    // Runs `then` once every statistic and currency change sent so far in this
    // session has been answered (at once when none is in flight).
    void after_writes(std::function<void()> then);

    /* PLAYER NAME */
    // Makes `name` the account's user name; the backend checks it against the
    // title's account rules and refuses a name another account uses
    // ("UsernameTaken"). A request that got no answer also starts the
    // hangar's connectivity check.
    void SetPlayerName(const std::string& name, Outcome outcome);

    /* STATE */
    // A login of this cloud manager succeeded.
    bool has_session() const { return !player_id_.empty(); }
    // The statistics of the session have been loaded.
    bool statistics_loaded() const { return statistics_loaded_; }
    // The start-up load has applied the statistics, all nine catalogs and an
    // inventory answer.
    bool profile_loaded() const;

    /* THE MENU SCENE'S PART */
    // What the menus do for the cloud manager. The screen manager and the
    // hangar manager link themselves; in a battle scene nothing is linked and
    // these steps are skipped.
    struct MenuHooks {
        std::function<void()> LoginLoadingUI;  // the login panel shows its loading indicator
        std::function<void()> LoginButtonsUI;  // the login panel shows its buttons
        // After an inventory answer: the main screen, UpdateUI, ActivatePlane.
        std::function<void()> ShowMainScreen;
        // After a statistics answer was applied (it may come after the inventory's).
        std::function<void()> StatisticsLoaded;
    };
    // Hooks run only while `owner` lives.
    static void link_menu(runtime::Component& owner, MenuHooks hooks);
    // The hangar's connectivity check, run after a backend error.
    static void link_hangar(runtime::Component& owner, std::function<void()> check_net);

    // The statistic of `name` in `s`, or null for a name it does not mirror.
    static std::int32_t* statistic(PlayerStatistics& s, std::string_view name);
    // The list of the catalog `name` ("aircraft", "canon", ...), or null.
    static CatalogList list_of(std::string_view catalog);

  private:
    template <class A>
    using Handler = std::function<void(CloudManager&, const A&)>;
    // Wraps an answer handler: it runs only while this cloud manager lives
    // and, when `guarded`, only for the session the request was sent in.
    template <class A>
    std::function<void(const A&)> answer(Handler<A> handler, bool guarded = true);
    runtime::BackendClient* client();
    runtime::SocialClient* social();
    // Reports a request that could not be sent, on the main loop like an answer.
    void fail_later(std::function<void(const runtime::BackendError&)> fail, const std::string& why);

    void OnLoginMobileSuccess(const runtime::LoginResult& r);
    void OnFacebookInitialized();
    void OnBackendFacebookAuthComplete(const runtime::LoginResult& r);
    void OnLoginSuccess(const runtime::LoginResult& r);
    void OnLoginFailure(const runtime::BackendError& e);
    void OnRegisterSuccess(const runtime::LoginResult& r);
    void OnRegisterFailure(const runtime::BackendError& e);
    void OnAddLoginSuccess();
    void LoginFailedBackToButtons(const runtime::BackendError& e);
    // A login opened a session: a new account starts an empty profile and
    // drops whatever is still in flight for the previous one.
    bool begin_session(const runtime::LoginResult& r);
    void store_credentials();

    void OnStatistics(const std::vector<runtime::StatisticValue>& stats, std::uint64_t seq,
                      std::uint64_t writes_at_send);
    void OnCatalog(const std::vector<runtime::CatalogItem>& items, CatalogList temp,
                   std::uint64_t load, bool getinventory);
    void OnInventory(const runtime::InventoryResult& inv, std::uint64_t seq);
    void mark_owned(std::vector<PlayerData>& list, const std::vector<std::string>& names);
    void Purchase(const std::string& ItemId, const std::string& catalog,
                  const std::string& currency, std::uint32_t price,
                  std::function<void(CloudManager&)> ok,
                  std::function<void(CloudManager&, const runtime::BackendError&)> fail);
    void ChangeCurrency(bool add, const std::string& currency, std::int32_t amount,
                        Outcome outcome);
    void queue_statistic(const std::string& name, std::int32_t value, Outcome outcome);
    void send_statistics();
    void write_started();
    void write_finished();
    void flush_pending_statistics();
    void note_loaded();
    // The hangar's connectivity check after an error, when a hangar is live.
    static void CheckNet();

    std::string player_id_;
    bool title_set_ = false;
    std::uint64_t session_ = 0;  // bumped when the account changes
    std::uint64_t load_ = 0;     // bumped by every GetAllData
    std::uint64_t statistics_sent_ = 0, statistics_applied_ = 0;
    std::uint64_t inventory_sent_ = 0, inventory_applied_ = 0;
    std::uint64_t writes_sent_ = 0;  // statistic updates sent in this session
    int writes_in_flight_ = 0;
    std::vector<std::function<void()>> after_writes_;
    bool statistics_loaded_ = false;
    bool reload_statistics_queued_ = false;
    bool granting_ = false;
    int starter_left_ = 0;
    struct PendingDelta {
        std::string name;
        std::int32_t delta;
        Outcome outcome;
    };
    std::vector<PendingDelta> pending_deltas_;
    struct StatisticWrite {
        std::string name;
        std::int32_t value;
        Outcome outcome;
    };
    // Statistic updates waiting for the one in flight.
    std::vector<StatisticWrite> statistics_queue_;
    bool statistics_sending_ = false;
    // Display names owned per catalog, from the latest inventory answer.
    std::map<std::string, std::vector<std::string>, std::less<>> owned_;
    // What the start-up load has applied so far.
    int catalogs_loaded_ = 0;
    bool inventory_loaded_ = false;
    bool reported_loaded_ = false;
};

}  // namespace MAINCONTROLLER
