/*
 * Turns typed calls into HTTP requests to the backend and typed results back into callbacks. A
 * call packs its route, JSON body and a parser into a job through submit; a worker thread sends it
 * with its own HTTP client and runs the job's finish step, which classifies the answer, parses it
 * and posts the caller's callback to the main-loop queue. One mutex guards what the threads share:
 * the job queue, title, session ticket, listener and shutdown flag. It is not recursive, so finish
 * steps and helpers that lock it must be called without it held. Two static functions settle the
 * address and title beforehand.
 */
#include "runtime/services/BackendClient.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <regex>
#include <stdexcept>

namespace runtime {

namespace {

using Json = nlohmann::ordered_json;

// Reads the number as 64 bits first so that a value too big for the result is noticed instead of
// wrapped: 2147483648 throws, 2147483647 passes. Inside a parser the throw ends up as
// "InvalidAnswer" for the caller.
std::int32_t to_int32(const Json& j) {
    std::int64_t v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() ||
        v > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("a value is outside the 32-bit range");
    return static_cast<std::int32_t>(v);
}

// Shared by every login route and by registration. The ticket leaves through its own parameter so
// that it never becomes part of the result handed to callbacks. A missing field throws, except the
// user name, which falls back to empty.
LoginResult parse_login(const Json& j, std::string& ticket) {
    LoginResult r;
    r.player_id = j.at("player_id").get<std::string>();
    r.username = j.value("username", "");
    r.newly_created = j.at("newly_created").get<bool>();
    r.expires_at = j.at("expires_at").get<std::int64_t>();
    ticket = j.at("session_ticket").get<std::string>();
    return r;
}

// Used for both inventory and purchase answers, so a change in the fields required here affects
// both calls.
ItemInstance parse_item(const Json& j) {
    return {j.at("item_id").get<std::string>(), j.at("catalog").get<std::string>(),
            j.at("display_name").get<std::string>()};
}

// The bracketed form is needed because resolve_remote_url captures an IPv6 host together with its
// brackets. The comparison is case-sensitive.
bool is_loopback_host(const std::string& host) {
    return host == "localhost" || host == "::1" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

}  // namespace

// What a worker hands to a job's finish step. With transport_ok false only `error` has meaning;
// with it true only `status` and `body` do.
struct BackendClient::Answer {
    bool transport_ok = false;
    httplib::Error error = httplib::Error::Unknown;
    int status = 0;
    std::string body;
};

// Parts without content are left out: a time-out has status 0, so it reads "GET /v1/inventory:
// Timeout: …" with no HTTP part.
std::string BackendError::report() const {
    std::string out = request.empty() ? code : request + ": " + code;
    if (http_status > 0) out += fmt::format(" (HTTP {})", http_status);
    if (!message.empty()) out += ": " + message;
    return out;
}

// The threads start inside the constructor and use the other members at once, so everything they
// touch must be set up before the last loop.
BackendClient::BackendClient(MainLoopQueue& queue, Settings settings)
    : queue_(queue), settings_(std::move(settings)) {
    // Request paths begin with a slash themselves, so the base must not end in one.
    while (!settings_.base_url.empty() && settings_.base_url.back() == '/')
        settings_.base_url.pop_back();
    // A setting of 0 workers would leave jobs queued for good, so at least one is started. The
    // client slots are sized before any thread exists, because each worker writes to its own
    // index.
    std::size_t n = std::max<std::size_t>(1, settings_.workers);
    active_clients_.assign(n, nullptr);
    for (std::size_t i = 0; i < n; ++i) workers_.emplace_back([this, i] { worker_loop(i); });
}

// Raises the flag and drops waiting jobs under the lock, then joins with the lock released, since
// workers need it to leave their loop. Callbacks already posted to the queue hold copies and no
// pointer to the client, so they can still run afterwards.
BackendClient::~BackendClient() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
        // Cut requests in flight short instead of waiting out their time-outs.
        for (void* c : active_clients_) {
            // A slot is null until its worker has registered its client and again once the worker
            // has left its loop. The pointers are untyped so that the header need not include
            // httplib.
            if (c) static_cast<httplib::Client*>(c)->stop();
        }
    }
    wake_.notify_all();
    for (auto& t : workers_) t.join();
}

// Workers read the title when they take a job, so a change also reaches requests still waiting in
// the queue. The session ticket behaves differently: it is fixed when the request is queued.
void BackendClient::set_title_id(const std::string& title_id) {
    std::lock_guard lock(mutex_);
    settings_.title_id = title_id;
}

std::string BackendClient::title_id() const {
    std::lock_guard lock(mutex_);
    return settings_.title_id;
}

bool BackendClient::has_session() const {
    std::lock_guard lock(mutex_);
    return !ticket_.empty();
}

// Both numbers change under one lock when a worker takes a job, so a request is not missed between
// waiting and running.
std::size_t BackendClient::requests_in_flight() const {
    std::lock_guard lock(mutex_);
    return jobs_.size() + busy_;
}

// The listener is looked up when an answer is reported, not when the request is sent, so a new one
// also hears of requests already under way.
void BackendClient::set_answer_listener(AnswerListener listener) {
    std::lock_guard lock(mutex_);
    answer_listener_ = std::move(listener);
}

// Each worker keeps one client for its whole life, which lets keep-alive reuse the connection
// between jobs and means no client serves two requests at once.
void BackendClient::worker_loop(std::size_t index) {
    httplib::Client client(settings_.base_url);
    // httplib takes seconds and microseconds apart: 2500 ms becomes 2 and 500000.
    auto ms = [](std::chrono::milliseconds d) {
        return std::pair<time_t, time_t>(d.count() / 1000, (d.count() % 1000) * 1000);
    };
    auto [cs, cus] = ms(settings_.connect_timeout);
    auto [rs, rus] = ms(settings_.read_timeout);
    client.set_connection_timeout(cs, cus);
    client.set_read_timeout(rs, rus);
    // There is no separate write setting; the read time-out serves for both.
    client.set_write_timeout(rs, rus);
    client.set_keep_alive(true);
    // A POST is written as header and body; without this the body waits for
    // the server's delayed ACK.
    client.set_tcp_nodelay(true);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
    if (std::filesystem::exists("/etc/ssl/certs/ca-certificates.crt"))
        client.set_ca_cert_path("/etc/ssl/certs/ca-certificates.crt");
#endif
    {
        // From here on the destructor can reach this client to interrupt a request.
        std::lock_guard lock(mutex_);
        active_clients_[index] = &client;
    }
    for (;;) {
        Job job;
        std::string title;
        {
            std::unique_lock lock(mutex_);
            // The condition is checked before sleeping and after each wake-up, so a job queued
            // before the wait began is not missed and a spurious wake-up does no harm.
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            if (stopping_) break;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Raised in the same locked step as the removal from the queue; requests_in_flight
            // relies on that.
            ++busy_;
            title = settings_.title_id;
        }
        httplib::Headers headers = {{"X-Title-Id", title}, {"Accept", "application/json"}};
        // A login is sent without the old session even when one exists. A call that needs a
        // session but has none is still sent, without the header, and the service's answer decides
        // the outcome.
        if (job.needs_session && !job.ticket.empty())
            headers.emplace("Authorization", "Bearer " + job.ticket);
        // Any method other than "GET" goes out as a POST; a GET ignores the job's body.
        httplib::Result result = job.method == "GET"
                                     ? client.Get(job.path, headers)
                                     : client.Post(job.path, headers, job.body, "application/json");
        Answer answer;
        // The result is false when no HTTP answer arrived. An error status such as 409 still
        // counts as an answer and is sorted out in the finish step.
        if (result) {
            answer.transport_ok = true;
            answer.status = result->status;
            answer.body = std::move(result->body);
        } else {
            answer.error = result.error();
        }
        {
            std::lock_guard lock(mutex_);
            // Checked again because the request may have been cut short by the destructor; its
            // failure must not be reported as a network error.
            if (stopping_) break;
        }
        // Runs with the mutex free, because finish locks it to read the listener and to store a
        // ticket. The busy count drops only afterwards, so once it reaches 0 the callbacks are
        // already in the queue.
        job.finish(answer);
        std::lock_guard lock(mutex_);
        --busy_;
    }
    // The slot is emptied before the local client is destroyed, so the destructor cannot call
    // stop() on a dead object.
    std::lock_guard lock(mutex_);
    active_clients_[index] = nullptr;
}

// The common path of the calls below. The code up to the queueing runs on the caller's thread,
// `finish` on a worker, and `ok` or `fail` on the main loop. `parse` takes the JSON and a ticket
// to fill in, and reports an unusable answer by throwing. The template is defined here because
// only this source file uses it.
template <class T, class Parse>
void BackendClient::submit(std::string method, std::string path, std::string body,
                           bool needs_session, Parse parse, Success<T> ok, Failure fail,
                           bool opens_session) {
    std::string request = method + " " + path;
    // Taken before queueing, so the reported time includes the wait for a free worker.
    const auto sent = std::chrono::steady_clock::now();
    // The listener hears of the answer first, on the main loop, with how long it took.
    auto answered = [this, request, sent](int status, std::string code) {
        BackendAnswer a{
            request, status, std::move(code),
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent)
                .count()};
        // The listener is copied under the lock and called later without it, so it can be replaced
        // meanwhile and may itself call the client.
        std::lock_guard lock(mutex_);
        return std::make_pair(answer_listener_, std::move(a));
    };
    auto post_error = [this, fail, request, answered](int status, std::string code,
                                                      std::string message) {
        // `code` is passed as a copy here because the next line moves it into the error.
        auto [listener, a] = answered(status, code);
        BackendError e{request, status, std::move(code), std::move(message)};
        queue_.post([fail, e, listener = std::move(listener), a = std::move(a)] {
            if (listener) listener(a);
            if (fail) fail(e);
        });
    };
    // Even this immediate refusal goes through the queue, so `fail` never runs inside the call
    // that caused it. The listener hears of it too, with status 0.
    if (title_id().empty()) {
        post_error(0, "NotReady", "no backend title identifier is set");
        return;
    }
    Job job;
    job.method = std::move(method);
    job.path = std::move(path);
    job.body = std::move(body);
    job.needs_session = needs_session;
    // Capturing `this` is sound because the destructor joins the workers before the members go
    // away.
    job.finish = [this, parse, ok, post_error, answered, opens_session](const Answer& a) {
        if (!a.transport_ok) {
            switch (a.error) {
                case httplib::Error::Connection:
                case httplib::Error::BindIPAddress:
                    post_error(0, "ConnectionFailed", "cannot reach " + settings_.base_url);
                    break;
                // httplib reports a read that ran out of time as Read, so it belongs with the
                // time-outs.
                case httplib::Error::ConnectionTimeout:
                case httplib::Error::Read:
                    post_error(0, "Timeout", "no answer from " + settings_.base_url + " in time");
                    break;
                default:
                    post_error(
                        0, "NetworkError",
                        fmt::format("{} ({})", httplib::to_string(a.error), settings_.base_url));
            }
            return;
        }
        // Parsing without exceptions gives a discarded value for text that is not JSON, which lets
        // the status be judged first: a 502 with an HTML page becomes "HttpError", not
        // "InvalidAnswer".
        Json j = Json::parse(a.body, nullptr, false);
        if (a.status < 200 || a.status >= 300) {
            // The service's own code is passed on when there is one, so a 409 holding
            // "InsufficientFunds" reaches the caller under that name.
            if (j.is_object() && j.contains("code") && j["code"].is_string()) {
                post_error(a.status, j["code"].get<std::string>(),
                           j.value("message", std::string()));
            } else {
                post_error(a.status, "HttpError", "the service answered without an error code");
            }
            return;
        }
        // A 204 has no body, so failing to parse it is not an error in itself; the call's parser
        // decides.
        if (a.status != 204 && j.is_discarded()) {
            post_error(a.status, "InvalidAnswer", "the answer is not JSON");
            return;
        }
        // Covers missing fields, wrong types and numbers outside the 32-bit range, so a bad answer
        // reaches `fail` instead of ending the worker thread.
        try {
            std::string ticket;
            T value = parse(j, ticket);
            // Only logins and registration store a ticket; other parsers leave it empty, and
            // storing that would sign the player out. When two logins overlap, the one stored last
            // wins.
            if (opens_session) {
                std::lock_guard lock(mutex_);
                ticket_ = ticket;  // before the callback runs, so it can send at once
            }
            auto [listener, report] = answered(a.status, "");
            queue_.post([ok, value = std::move(value), listener = std::move(listener),
                         report = std::move(report)] {
                if (listener) listener(report);
                if (ok) ok(value);
            });
        } catch (const std::exception& e) {
            post_error(a.status, "InvalidAnswer",
                       std::string("the answer lacks what the call expects: ") + e.what());
        }
    };
    {
        // The ticket is copied in the same locked step that queues the job, so a login finishing
        // later does not change the account this request acts on.
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        job.ticket = ticket_;
        jobs_.push_back(std::move(job));
    }
    // One new job needs one worker; notifying after the lock is released spares that worker from
    // waking only to wait for the mutex.
    wake_.notify_one();
}

/* ACCOUNTS */

void BackendClient::login_with_email(const std::string& email, const std::string& password,
                                     Success<LoginResult> ok, Failure fail) {
    // The `false` sends the request without a session and the final `true` stores the ticket from
    // the answer. The other login routes and registration pass the same pair.
    submit<LoginResult>("POST", "/v1/login/email",
                        Json{{"email", email}, {"password", password}}.dump(), false, parse_login,
                        std::move(ok), std::move(fail), true);
}

void BackendClient::register_user(const std::string& email, const std::string& password,
                                  const std::string& username, Success<LoginResult> ok,
                                  Failure fail) {
    submit<LoginResult>(
        "POST", "/v1/register",
        Json{{"email", email}, {"password", password}, {"username", username}}.dump(), false,
        parse_login, std::move(ok), std::move(fail), true);
}

void BackendClient::add_username_password(const std::string& email, const std::string& password,
                                          const std::string& username, Success<AddLoginResult> ok,
                                          Failure fail) {
    // Acts on the current account, so it sends the session and leaves the stored ticket as it is.
    submit<AddLoginResult>(
        "POST", "/v1/account/email",
        Json{{"email", email}, {"password", password}, {"username", username}}.dump(), true,
        [](const Json& j, std::string&) {
            return AddLoginResult{j.at("email").get<std::string>(), j.value("username", "")};
        },
        std::move(ok), std::move(fail));
}

void BackendClient::set_username(const std::string& username, Success<UsernameResult> ok,
                                 Failure fail) {
    submit<UsernameResult>(
        "POST", "/v1/account/username", Json{{"username", username}}.dump(), true,
        [](const Json& j, std::string&) {
            // The name comes from the answer, not from the argument, so the caller sees what the
            // service recorded.
            return UsernameResult{j.at("username").get<std::string>()};
        },
        std::move(ok), std::move(fail));
}

void BackendClient::login_with_device_id(const std::string& device_id, bool create_account,
                                         Success<LoginResult> ok, Failure fail) {
    // `create_account` is only passed on; whether an account was made is told by `newly_created`
    // in the result.
    submit<LoginResult>("POST", "/v1/login/device",
                        Json{{"device_id", device_id}, {"create_account", create_account}}.dump(),
                        false, parse_login, std::move(ok), std::move(fail), true);
}

void BackendClient::login_with_social_token(const std::string& access_token, bool create_account,
                                            Success<LoginResult> ok, Failure fail) {
    submit<LoginResult>(
        "POST", "/v1/login/social",
        Json{{"access_token", access_token}, {"create_account", create_account}}.dump(), false,
        parse_login, std::move(ok), std::move(fail), true);
}

/* STATISTICS */

void BackendClient::get_player_statistics(Success<std::vector<StatisticValue>> ok, Failure fail) {
    // One value outside the 32-bit range fails the whole call; no partial list is delivered.
    submit<std::vector<StatisticValue>>(
        "GET", "/v1/statistics", "", true,
        [](const Json& j, std::string&) {
            std::vector<StatisticValue> out;
            for (const Json& s : j.at("statistics"))
                out.push_back({s.at("name").get<std::string>(), to_int32(s.at("value"))});
            return out;
        },
        std::move(ok), std::move(fail));
}

void BackendClient::update_player_statistics(const std::vector<StatisticValue>& statistics,
                                             Success<UpdateStatisticsResult> ok, Failure fail) {
    // Made an array explicitly, so that an empty list is sent as [] and not as null.
    Json list = Json::array();
    for (const auto& s : statistics)
        list.push_back({{"name", s.statistic_name}, {"value", s.value}});
    submit<UpdateStatisticsResult>(
        "POST", "/v1/statistics", Json{{"statistics", list}}.dump(), true,
        [](const Json& j, std::string&) {
            return UpdateStatisticsResult{j.at("updated").get<std::size_t>()};
        },
        std::move(ok), std::move(fail));
}

/* CATALOG, INVENTORY, CURRENCY */

void BackendClient::get_catalog_items(const std::string& catalog_version,
                                      Success<std::vector<CatalogItem>> ok, Failure fail) {
    // Catalog names are plain words; anything else would change the path.
    static const std::regex word("^[A-Za-z0-9_-]{1,64}$");
    // "canon" passes; an empty name or "a/b" is refused. The refusal is posted straight to the
    // queue, so `fail` still runs on the main loop, but the answer listener is not told.
    if (!std::regex_match(catalog_version, word)) {
        BackendError e{"GET /v1/catalogs/", 0, "InvalidRequest", "not a catalog name"};
        queue_.post([fail, e] {
            if (fail) fail(e);
        });
        return;
    }
    submit<std::vector<CatalogItem>>(
        "GET", "/v1/catalogs/" + catalog_version, "", true,
        [](const Json& j, std::string&) {
            std::vector<CatalogItem> out;
            for (const Json& it : j.at("items")) {
                CatalogItem item{it.at("item_id").get<std::string>(),
                                 it.at("display_name").get<std::string>(),
                                 {}};
                // Json is the ordered variant, so prices keep the service's order. The plain
                // nlohmann type would sort them by code and change which price comes first.
                for (const auto& [code, price] : it.at("prices").items())
                    item.virtual_currency_prices.emplace_back(code, price.get<std::uint32_t>());
                out.push_back(std::move(item));
            }
            return out;
        },
        std::move(ok), std::move(fail));
}

void BackendClient::get_user_inventory(Success<InventoryResult> ok, Failure fail) {
    submit<InventoryResult>(
        "GET", "/v1/inventory", "", true,
        [](const Json& j, std::string&) {
            InventoryResult r;
            for (const Json& it : j.at("items")) r.inventory.push_back(parse_item(it));
            // Balances go into a sorted map, so unlike the items they do not keep the service's
            // order.
            for (const auto& [code, amount] : j.at("balances").items())
                r.virtual_currency[code] = to_int32(amount);
            return r;
        },
        std::move(ok), std::move(fail));
}

void BackendClient::purchase_item(const std::string& catalog_version, const std::string& item_id,
                                  const std::string& virtual_currency, std::uint32_t price,
                                  Success<PurchaseResult> ok, Failure fail) {
    // The catalog name travels in the body here, not in the path, so it needs no check like the
    // one in get_catalog_items.
    submit<PurchaseResult>(
        "POST", "/v1/purchase",
        Json{{"catalog", catalog_version},
             {"item_id", item_id},
             {"currency", virtual_currency},
             {"price", price}}
            .dump(),
        true,
        [](const Json& j, std::string&) {
            PurchaseResult r;
            for (const Json& it : j.at("items")) r.items.push_back(parse_item(it));
            r.currency = j.at("currency").get<std::string>();
            r.price = j.at("price").get<std::uint32_t>();
            r.balance = to_int32(j.at("balance"));
            return r;
        },
        std::move(ok), std::move(fail));
}

void BackendClient::add_user_virtual_currency(const std::string& currency, std::int32_t amount,
                                              Success<ModifyCurrencyResult> ok, Failure fail) {
    // Both the change and the new balance are taken from the answer; nothing is computed from
    // `amount`.
    auto parse = [](const Json& j, std::string&) {
        return ModifyCurrencyResult{j.at("currency").get<std::string>(), to_int32(j.at("change")),
                                    to_int32(j.at("balance"))};
    };
    submit<ModifyCurrencyResult>("POST", "/v1/currency/add",
                                 Json{{"currency", currency}, {"amount", amount}}.dump(), true,
                                 parse, std::move(ok), std::move(fail));
}

void BackendClient::subtract_user_virtual_currency(const std::string& currency, std::int32_t amount,
                                                   Success<ModifyCurrencyResult> ok, Failure fail) {
    auto parse = [](const Json& j, std::string&) {
        return ModifyCurrencyResult{j.at("currency").get<std::string>(), to_int32(j.at("change")),
                                    to_int32(j.at("balance"))};
    };
    // The route sets the direction, not the sign: to take 50 away, `amount` is sent as 50.
    submit<ModifyCurrencyResult>("POST", "/v1/currency/subtract",
                                 Json{{"currency", currency}, {"amount", amount}}.dump(), true,
                                 parse, std::move(ok), std::move(fail));
}

/* SIGN-IN PROVIDER */

void BackendClient::request_social_token(const std::string& subject,
                                         const std::string& display_name, Success<std::string> ok,
                                         Failure fail) {
    // The token goes to the callback and is not kept here. It opens no session by itself;
    // login_with_social_token is the call that trades an access token for one.
    submit<std::string>(
        "POST", "/v1/social/token",
        Json{{"subject", subject}, {"display_name", display_name}}.dump(), false,
        [](const Json& j, std::string&) { return j.at("access_token").get<std::string>(); },
        std::move(ok), std::move(fail));
}

/* WHERE THE BACKEND IS */

std::string BackendClient::resolve_remote_url(const std::string& setting, const Env& env) {
    // A variable that is set but empty counts as unset, and an empty `env` function means no
    // environment at all.
    const char* from_env = env ? env("SKYDUEL_BACKEND_URL") : nullptr;
    std::string url = (from_env && *from_env) ? from_env : setting;
    if (url.empty()) return "";
    static const std::regex form(
        R"(^(https?)://(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(:[0-9]{1,5})?/?$)");
    // The matches point into `url`, so it must not change before their last use; the closing slash
    // is trimmed only after the checks.
    std::smatch m;
    if (!std::regex_match(url, m, form))
        throw std::invalid_argument(
            "the backend address must be http(s)://host[:port] without a path or credentials");
    const char* allow = env ? env("SKYDUEL_BACKEND_ALLOW_PLAINTEXT") : nullptr;
    // Only the exact value "1" counts; "true" or "yes" leaves plain http refused.
    bool plaintext_ok = allow && std::string(allow) == "1";
    if (m[1] == "http" && !is_loopback_host(m[2]) && !plaintext_ok)
        throw std::invalid_argument(
            "plain http to another machine would send passwords and tickets in the clear; use "
            "https, or set SKYDUEL_BACKEND_ALLOW_PLAINTEXT=1 on a trusted network");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// The result is never empty, so a client given it gets past the "NotReady" check in submit.
std::string BackendClient::resolve_title_id(const std::string& setting, const Env& env) {
    const char* from_env = env ? env("SKYDUEL_TITLE_ID") : nullptr;
    if (from_env && *from_env) return from_env;
    return setting.empty() ? kDefaultTitleId : setting;
}

}  // namespace runtime
