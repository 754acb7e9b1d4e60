#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/MainLoopQueue.h"

namespace runtime {

// Why a backend request failed. `code` is the service's stable error code
// ("InsufficientFunds", "EmailTaken", …) or one of the client's own:
// "ConnectionFailed" (no connection), "Timeout" (no answer in time),
// "InvalidAnswer" (an answer that is not what the call expects), "NotReady"
// (no title identifier set), "NetworkError". Never holds a ticket, token or
// password.
struct BackendError {
    std::string request;  // "POST /v1/purchase"
    int http_status = 0;  // 0 when no HTTP answer arrived
    std::string code;
    std::string message;

    // One line for the log: "POST /v1/purchase: InsufficientFunds (HTTP 409):
    // the RU balance does not cover the price".
    std::string report() const;
};

// A signed-in session. The session ticket stays inside the client.
struct LoginResult {
    std::string player_id;
    std::string username;
    bool newly_created = false;
    std::int64_t expires_at = 0;  // seconds since the epoch
};

struct AddLoginResult {
    std::string email;
    std::string username;
};

struct UsernameResult {
    std::string username;
};

struct StatisticValue {
    std::string statistic_name;
    std::int32_t value = 0;
};

struct UpdateStatisticsResult {
    std::size_t updated = 0;
};

struct CatalogItem {
    std::string item_id;
    std::string display_name;
    // Currency code -> price, in the order the service lists them: the first
    // is the item's shown price.
    std::vector<std::pair<std::string, std::uint32_t>> virtual_currency_prices;
};

struct ItemInstance {
    std::string item_id;
    std::string catalog_version;  // the catalog's name
    std::string display_name;
};

struct InventoryResult {
    std::vector<ItemInstance> inventory;                   // in the order they were granted
    std::map<std::string, std::int32_t> virtual_currency;  // balance per currency code
};

struct PurchaseResult {
    std::vector<ItemInstance> items;  // what the purchase granted
    std::string currency;
    std::uint32_t price = 0;
    std::int32_t balance = 0;  // the currency's balance afterwards
};

// One answered request, for the event log and metrics: what was asked and how
// it ended. Holds no body, ticket, token or e-mail.
struct BackendAnswer {
    std::string route;    // "POST /v1/purchase", "GET /v1/catalogs/canon"
    int http_status = 0;  // 0 when no HTTP answer arrived
    std::string code;     // the error code of a failed request, empty on success
    double ms = 0.0;      // from sending to the answer, wall-clock
};

struct ModifyCurrencyResult {
    std::string currency;
    std::int32_t balance_change = 0;  // negative for a subtraction
    std::int32_t balance = 0;
};

// The game's client of the game-backend service: every call returns at once,
// runs on a small worker pool, and its success or error callback is posted to
// the main loop, so callbacks run on the main thread in the order the answers
// arrive. Every request has connection and read time-outs and then reports
// "Timeout"; nothing waits forever.
//
// A successful login (any of the four) makes every request sent after its
// answer act on that account; a request keeps the session it was sent with.
// Requests need a title identifier (set_title_id) first.
//
// The queue must outlive the client. Destroying the client abandons requests
// still in flight without calling their callbacks.
class BackendClient {
  public:
    template <class T>
    using Success = std::function<void(const T&)>;
    using Failure = std::function<void(const BackendError&)>;

    struct Settings {
        std::string base_url;  // "http://127.0.0.1:PORT" or "https://host"
        std::string title_id;
        std::chrono::milliseconds connect_timeout{3000};
        std::chrono::milliseconds read_timeout{10000};
        std::size_t workers = 4;
    };

    static constexpr const char* kDefaultTitleId = "skyduel";

    BackendClient(MainLoopQueue& queue, Settings settings);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    void set_title_id(const std::string& title_id);
    std::string title_id() const;
    const std::string& base_url() const { return settings_.base_url; }
    bool has_session() const;

    // Called on the main loop for every answered request, just before its
    // own callback (none for requests abandoned by the destructor).
    using AnswerListener = std::function<void(const BackendAnswer&)>;
    void set_answer_listener(AnswerListener listener);

    // Requests sent and not yet answered (their callbacks may still wait in
    // the main-loop queue after this turns 0).
    std::size_t requests_in_flight() const;

    /* ACCOUNTS */
    void login_with_email(const std::string& email, const std::string& password,
                          Success<LoginResult> ok, Failure fail);
    void register_user(const std::string& email, const std::string& password,
                       const std::string& username, Success<LoginResult> ok, Failure fail);
    void add_username_password(const std::string& email, const std::string& password,
                               const std::string& username, Success<AddLoginResult> ok,
                               Failure fail);
    void login_with_device_id(const std::string& device_id, bool create_account,
                              Success<LoginResult> ok, Failure fail);
    void login_with_social_token(const std::string& access_token, bool create_account,
                                 Success<LoginResult> ok, Failure fail);
    // The current account's user name; the service checks it against the
    // title's account rules and refuses one that another account uses.
    void set_username(const std::string& username, Success<UsernameResult> ok, Failure fail);

    /* STATISTICS */
    void get_player_statistics(Success<std::vector<StatisticValue>> ok, Failure fail);
    void update_player_statistics(const std::vector<StatisticValue>& statistics,
                                  Success<UpdateStatisticsResult> ok, Failure fail);

    /* CATALOG, INVENTORY, CURRENCY */
    void get_catalog_items(const std::string& catalog_version, Success<std::vector<CatalogItem>> ok,
                           Failure fail);
    void get_user_inventory(Success<InventoryResult> ok, Failure fail);
    void purchase_item(const std::string& catalog_version, const std::string& item_id,
                       const std::string& virtual_currency, std::uint32_t price,
                       Success<PurchaseResult> ok, Failure fail);
    void add_user_virtual_currency(const std::string& currency, std::int32_t amount,
                                   Success<ModifyCurrencyResult> ok, Failure fail);
    void subtract_user_virtual_currency(const std::string& currency, std::int32_t amount,
                                        Success<ModifyCurrencyResult> ok, Failure fail);

    /* SIGN-IN PROVIDER (used by the social network client) */
    void request_social_token(const std::string& subject, const std::string& display_name,
                              Success<std::string> ok, Failure fail);

    /* WHERE THE BACKEND IS */
    using Env = std::function<const char*(const char*)>;
    // The hosted backend's address: $SKYDUEL_BACKEND_URL, else `setting`; empty
    // when neither names one (then the game starts its embedded backend).
    // Throws std::invalid_argument for an address that is not http(s)://host[:port],
    // carries credentials, or would send passwords in the clear to another
    // machine (plain http to a non-loopback host needs
    // SKYDUEL_BACKEND_ALLOW_PLAINTEXT=1).
    static std::string resolve_remote_url(const std::string& setting, const Env& env);
    // $SKYDUEL_TITLE_ID, else `setting`, else kDefaultTitleId.
    static std::string resolve_title_id(const std::string& setting, const Env& env);

  private:
    struct Answer;
    struct Job {
        std::string method;
        std::string path;
        std::string body;
        bool needs_session = true;
        std::string ticket;                         // the session at sending time
        std::function<void(const Answer&)> finish;  // runs on the worker
    };

    template <class T, class Parse>
    void submit(std::string method, std::string path, std::string body, bool needs_session,
                Parse parse, Success<T> ok, Failure fail, bool opens_session = false);
    void worker_loop(std::size_t index);

    MainLoopQueue& queue_;
    Settings settings_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::size_t busy_ = 0;  // jobs taken by a worker and not yet answered
    bool stopping_ = false;
    std::string ticket_;
    AnswerListener answer_listener_;
    std::vector<void*> active_clients_;  // httplib clients, stopped on destruction
    std::vector<std::thread> workers_;
};

}  // namespace runtime
