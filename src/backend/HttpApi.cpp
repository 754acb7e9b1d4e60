/*
 * Turns parsed HTTP requests into calls on the accounts and economy objects and writes their
 * results back as JSON. The constructor fills a route table once; after that handle looks up the
 * route, checks the title header where the route asks for it, runs the handler and passes the
 * outcome to finish for metrics and the access log. Handlers read their input through small
 * checking helpers that throw ApiError, so a handler can assume its values are present, typed and
 * in range. One try block in handle turns those exceptions, and storage failures, into error
 * answers.
 */
#include "backend/HttpApi.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>

#include "backend/ApiError.h"
#include "backend/ServiceLog.h"
#include "backend/StorageError.h"

namespace backend {

namespace {

using Json = nlohmann::ordered_json;

// Limits a price from above and a currency amount on both sides. It is a signed 64-bit constant,
// so negating it for the lower bound gives -4294967295 rather than wrapping.
constexpr std::int64_t kUint32Max = 4294967295LL;

// Sets the status, body and type together, so an error sent after a handler has partly filled the
// response replaces what was there.
void send(HttpResponse& res, int status, const Json& body) {
    res.status = status;
    // nlohmann's dump throws when a string is not valid UTF-8; inside a handler that lands in
    // handle's last catch and becomes a 500.
    res.body = body.dump();
    res.content_type = "application/json";
}

void send_error(HttpResponse& res, int status, const std::string& code,
                const std::string& message) {
    send(res, status, Json{{"code", code}, {"message", message}});
}

// Parsing without exceptions yields a discarded value on bad input, which must be tested before
// anything else is asked of it. An empty body is not valid JSON either, so it is refused here.
Json body_object(const HttpRequest& req) {
    Json j = Json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) throw ApiError::invalid_request("the body is not valid JSON");
    if (!j.is_object()) throw ApiError::invalid_request("the body must be a JSON object");
    return j;
}

// The limit counts bytes, not characters: with a limit of 64, a name of 33 two-byte letters is 66
// bytes and is refused. An empty string passes, so any rule against empty values has to be kept by
// the callee.
std::string text(const Json& j, const char* key, std::size_t max_length) {
    auto it = j.find(key);
    if (it == j.end()) throw ApiError::invalid_request(fmt::format("\"{}\" is missing", key));
    if (!it->is_string())
        throw ApiError::invalid_request(fmt::format("\"{}\" must be a string", key));
    const auto& s = it->get_ref<const std::string&>();
    if (s.size() > max_length)
        throw ApiError::invalid_request(fmt::format("\"{}\" is longer than {}", key, max_length));
    return s;
}

// Absent, null and "" all come out as an empty string, so the callee cannot tell them apart.
// Another type, such as a number, still fails in text.
std::string optional_text(const Json& j, const char* key, std::size_t max_length) {
    // The contains test has to come first: operator[] on a const JSON object requires that the key
    // exists.
    if (!j.contains(key) || j[key].is_null()) return "";
    return text(j, key, max_length);
}

// Accepts whole numbers from min to max, both included. A value written as 5.0 is parsed as
// floating point and refused. max must not be negative, because it is cast to unsigned below.
std::int64_t integer(const Json& j, const char* key, std::int64_t min, std::int64_t max) {
    auto it = j.find(key);
    if (it == j.end()) throw ApiError::invalid_request(fmt::format("\"{}\" is missing", key));
    if (!it->is_number_integer())
        throw ApiError::invalid_request(fmt::format("\"{}\" must be a whole number", key));
    // Checked before the signed conversion, which would wrap: 18446744073709551615 would become -1
    // and then pass a range that allows negative numbers.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        throw ApiError::invalid_request(fmt::format("\"{}\" is out of range", key));
    std::int64_t v = it->get<std::int64_t>();
    if (v < min || v > max)
        throw ApiError::invalid_request(
            fmt::format("\"{}\" must be between {} and {}", key, min, max));
    return v;
}

// Only a missing key gives the fallback. An explicit null is an error here, unlike in
// optional_text.
bool flag(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean())
        throw ApiError::invalid_request(fmt::format("\"{}\" must be true or false", key));
    return it->get<bool>();
}

// Shared by the sign-in and registration routes, so clients read one shape whichever way the
// session began.
Json session_answer(const Accounts::Session& s) {
    return Json{{"player_id", s.account.public_id},
                {"session_ticket", s.ticket},
                {"expires_at", s.expires_at},
                {"newly_created", s.newly_created},
                {"username", s.account.username}};
}

Json item_answer(const TitleConfig::Item& item, const std::string& catalog) {
    return Json{{"item_id", item.id}, {"catalog", catalog}, {"display_name", item.display_name}};
}

// Accepts 1 to 64 characters. Since '/' is not among them, a parameter covers exactly one path
// segment: "/v1/catalogs/a/b" does not match the catalog route.
bool valid_parameter(std::string_view s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-';
    });
}

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               // The cast matters because std::tolower is undefined for negative values, which a
               // plain char holds for bytes above 127 where char is signed.
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

// The services are held by reference and must outlive this object. The handlers made by install
// capture this, so the object must also stay at its address.
HttpApi::HttpApi(Accounts& accounts, Economy& economy, const TitleConfig& title, Metrics& metrics,
                 std::function<bool()> database_up, AccessLog access_log)
    : accounts_(accounts),
      economy_(economy),
      title_(title),
      metrics_(metrics),
      database_up_(std::move(database_up)),
      access_log_(access_log) {
    // Comes last, once the members the handlers use are in place.
    install();
}

// Returns the account behind the request's session ticket, or throws before the handler does any
// work. Handlers for signed-in players call it first, so a request without a session is refused
// before its body is parsed.
std::int64_t HttpApi::session_account(const HttpRequest& req) {
    // The scheme's name is case-insensitive (RFC 9110); one or more spaces follow it.
    std::string header = req.header("Authorization");
    constexpr std::string_view kBearer = "Bearer";
    // The length test stands before the index: a header of just "Bearer" has 6 characters and no
    // element 6 to compare. "Bearerabc" fails on the missing space.
    if (!starts_with_ignoring_case(header, kBearer) || header.size() <= kBearer.size() ||
        header[kBearer.size()] != ' ')
        throw ApiError::not_authenticated("sign in first: the Authorization header is missing");
    // For "Bearer   abc" the search starts at 6 and stops at 9, so the ticket is "abc".
    std::size_t start = header.find_first_not_of(' ', kBearer.size());
    // Nothing but spaces followed the scheme, so there is no ticket to look up.
    if (start == std::string::npos)
        throw ApiError::not_authenticated("sign in first: the Authorization header is missing");
    return accounts_.authenticate(header.substr(start));
}

// Stores the method pointer without copying the text, so callers must pass a string that lives as
// long as the table, such as a literal.
void HttpApi::add(const char* method, std::string path, bool versioned, Handler handler) {
    Route r;
    r.method = method;
    // Read from path before it is moved into the route below; afterwards path could no longer be
    // relied on.
    r.parameter = path.size() > 2 && path.back() == '}';
    r.versioned = versioned;
    r.handler = std::move(handler);
    r.path = std::move(path);
    routes_.push_back(std::move(r));
}

// Returns the first route whose path and method both fit, or null. The pointer refers into
// routes_, so it stays valid only while no route is added; install does that during construction.
const HttpApi::Route* HttpApi::find(const HttpRequest& req, std::string& parameter,
                                    bool& path_known) const {
    path_known = false;
    for (const Route& r : routes_) {
        bool matches = false;
        if (r.parameter) {
            // The part before '{' is the fixed prefix: "/v1/catalogs/{catalog}" gives
            // "/v1/catalogs/", and the request must have at least one character after it.
            std::string_view prefix(r.path.data(), r.path.rfind('{'));
            std::string_view path(req.path);
            if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
                valid_parameter(path.substr(prefix.size()))) {
                matches = true;
                parameter = std::string(path.substr(prefix.size()));
            }
        } else {
            matches = req.path == r.path;
        }
        if (!matches) continue;
        path_known = true;
        // A path match with another method keeps searching, since one path can have several
        // routes, as "/v1/statistics" has for GET and POST.
        if (req.method == r.method) return &r;
    }
    return nullptr;
}

std::vector<std::pair<std::string, std::string>> HttpApi::routes() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(routes_.size());
    for (const Route& r : routes_) out.emplace_back(r.method, r.path);
    return out;
}

// Runs the same lookup as handle and drops the parameter. The server asks this first to choose
// between its event loop and a worker.
bool HttpApi::answers_at_once(const HttpRequest& req) const {
    std::string parameter;
    bool known = false;
    const Route* r = find(req, parameter, known);
    // Unknown routes are answered at once too: there is nothing to look up.
    return !r || r->at_once;
}

// Each answered request passes through here once, whether routed, unmatched or refused. route is
// the pattern from the table or "unmatched", not the raw path, so clients cannot create new metric
// labels by inventing paths.
void HttpApi::finish(const HttpRequest& req, const std::string& route, HttpResponse& res,
                     double seconds) {
    metrics_.record(req.method, route, res.status, seconds);
    if (access_log_ == AccessLog::Off) return;
    // Seconds become milliseconds with two decimals: 0.01234 is logged as "12.34 ms".
    std::string line =
        fmt::format("access {} {} {} {} {:.2f} ms", req.request_id,
                    Metrics::method_label(req.method), route, res.status, seconds * 1e3);
    if (access_log_ == AccessLog::WithAddress) line += " client " + req.client_address;
    ServiceLog::info(line);
}

void HttpApi::handle(const HttpRequest& req, HttpResponse& res) {
    auto started = std::chrono::steady_clock::now();
    std::string parameter;
    bool known = false;
    const Route* r = find(req, parameter, known);
    if (!r) {
        send_error(res, 404, "NotFound", "no such route");
        finish(req, "unmatched", res, 0.0);
        return;
    }
    // The title check sits inside the try so that its ApiError takes the same way out as a
    // handler's.
    try {
        if (r->versioned && req.header(kTitleHeader) != title_.title_id())
            throw ApiError(
                400, "InvalidTitle",
                fmt::format("the {} header must name this service's title", kTitleHeader));
        r->handler(req, parameter, res);
    } catch (const ApiError& e) {
        send_error(res, e.http_status(), e.code(), e.what());
    } catch (const StorageError& e) {
        ServiceLog::error(
            fmt::format("{} {} ({}): {}", r->method, r->path, req.request_id, e.what()));
        send_error(res, 503, "StorageUnavailable", "the service's database is unavailable");
    } catch (const std::exception& e) {
        ServiceLog::error(
            fmt::format("{} {} ({}): {}", r->method, r->path, req.request_id, e.what()));
        send_error(res, 500, "InternalError", "the service failed to answer");
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    finish(req, r->path, res, seconds);
}

// Answers requests the server rejects before routing. 413 and 431 share one error code, so a
// client tells them apart by status or message.
void HttpApi::refuse(const HttpRequest& req, int status, HttpResponse& res) {
    switch (status) {
        case 413:
            send_error(res, 413, "RequestTooLarge", "the request body is too large");
            break;
        case 431:
            send_error(res, 431, "RequestTooLarge", "the request headers are too large");
            break;
        case 503:
            send_error(res, 503, "ServiceUnavailable", "the service is shutting down");
            break;
        default:
            send_error(res, status, "InvalidRequest", "the request could not be read");
    }
    finish(req, "unmatched", res, 0.0);
}

void HttpApi::install() {
    // --- sign-in -----------------------------------------------------------
    add("POST", "/v1/login/email", true, [this](auto& req, auto&, auto& res) {
        // The body is parsed once and kept in b, because the helpers below only read from it.
        Json b = body_object(req);
        send(res, 200,
             session_answer(accounts_.login_email(text(b, "email", 320), text(b, "password", 1024),
                                                  req.client_address)));
    });
    add("POST", "/v1/register", true, [this](auto& req, auto&, auto& res) {
        Json b = body_object(req);
        // C++ leaves the order of function arguments open, so when several fields are bad it is
        // not fixed which one the error names.
        send(res, 200,
             session_answer(
                 accounts_.register_account(text(b, "email", 320), text(b, "password", 1024),
                                            optional_text(b, "username", 64), req.client_address)));
    });
    add("POST", "/v1/account/email", true, [this](auto& req, auto&, auto& res) {
        // The account comes from the ticket, not from the body, so a player can add a login only
        // to the account they are signed in to.
        std::int64_t account = session_account(req);
        Json b = body_object(req);
        Storage::Account a =
            accounts_.add_login(account, text(b, "email", 320), text(b, "password", 1024),
                                optional_text(b, "username", 64), req.client_address);
        send(res, 200, Json{{"email", a.email}, {"username", a.username}});
    });
    add("POST", "/v1/account/username", true, [this](auto& req, auto&, auto& res) {
        std::int64_t account = session_account(req);
        Json b = body_object(req);
        send(res, 200,
             Json{{"username", accounts_.set_username(account, text(b, "username", 64))}});
    });
    add("POST", "/v1/login/device", true, [this](auto& req, auto&, auto& res) {
        Json b = body_object(req);
        send(res, 200,
             session_answer(accounts_.login_device(text(b, "device_id", 256),
                                                   flag(b, "create_account", false))));
    });
    add("POST", "/v1/login/social", true, [this](auto& req, auto&, auto& res) {
        Json b = body_object(req);
        send(res, 200,
             session_answer(accounts_.login_social(text(b, "access_token", 4096),
                                                   flag(b, "create_account", false),
                                                   req.client_address)));
    });
    add("POST", "/v1/social/token", true, [this](auto& req, auto&, auto& res) {
        Json b = body_object(req);
        std::string token =
            accounts_.issue_social_token(text(b, "subject", 256), text(b, "display_name", 256));
        send(res, 200, Json{{"access_token", token}});
    });

    // --- statistics --------------------------------------------------------
    add("GET", "/v1/statistics", true, [this](auto& req, auto&, auto& res) {
        std::int64_t account = session_account(req);
        Json list = Json::array();
        for (const auto& [name, value] : economy_.statistics(account))
            list.push_back(Json{{"name", name}, {"value", value}});
        send(res, 200, Json{{"statistics", list}});
    });
    add("POST", "/v1/statistics", true, [this](auto& req, auto&, auto& res) {
        std::int64_t account = session_account(req);
        Json b = body_object(req);
        auto it = b.find("statistics");
        if (it == b.end() || !it->is_array())
            throw ApiError::invalid_request("\"statistics\" must be a list of {name, value}");
        // Entries are gathered and checked before economy_ is called, so one bad entry rejects the
        // request with nothing written. Duplicates and an empty list are passed on unchanged.
        Storage::Statistics values;
        for (const Json& entry : *it) {
            if (!entry.is_object())
                throw ApiError::invalid_request("each statistic must be an object {name, value}");
            values.emplace_back(text(entry, "name", 64),
                                integer(entry, "value", -2147483648LL, 2147483647LL));
        }
        economy_.update_statistics(account, values);
        // Counts the entries sent, so a name given twice counts as two.
        send(res, 200, Json{{"updated", values.size()}});
    });

    // --- catalog and inventory ---------------------------------------------
    add("GET", "/v1/catalogs/{catalog}", true, [this](auto& req, auto& catalog, auto& res) {
        // Called for its exception alone: the catalog needs a signed-in player but does not depend
        // on which one.
        session_account(req);
        const TitleConfig::Catalog& cat = economy_.catalog(catalog);
        Json items = Json::array();
        for (const auto& item : cat.items) {
            Json prices = Json::object();
            // Keyed by currency, so if an item listed one currency twice the later amount would
            // stand.
            for (const auto& p : item.prices) prices[p.currency] = p.amount;
            items.push_back(Json{
                {"item_id", item.id}, {"display_name", item.display_name}, {"prices", prices}});
        }
        send(res, 200, Json{{"catalog", cat.name}, {"items", items}});
    });
    add("GET", "/v1/inventory", true, [this](auto& req, auto&, auto& res) {
        std::int64_t account = session_account(req);
        Storage::Inventory inv = economy_.inventory(account);
        Json items = Json::array();
        for (const auto& owned : inv.items) {
            const TitleConfig::Catalog* cat = title_.catalog(owned.catalog);
            const TitleConfig::Item* item = cat ? cat->find(owned.item_id) : nullptr;
            // An item since removed from the title keeps its id as its name.
            items.push_back(Json{{"item_id", owned.item_id},
                                 {"catalog", owned.catalog},
                                 {"display_name", item ? item->display_name : owned.item_id}});
        }
        Json balances = Json::object();
        // Walks the title's currencies rather than the player's balances, so the answer follows
        // the title's order and leaves out codes the title does not list.
        for (const auto& c : title_.currencies()) balances[c.code] = inv.balances[c.code];
        send(res, 200, Json{{"items", items}, {"balances", balances}});
    });

    // --- purchases and currency --------------------------------------------
    add("POST", "/v1/purchase", true, [this](auto& req, auto&, auto& res) {
        std::int64_t account = session_account(req);
        Json b = body_object(req);
        // The client states the price it expects to pay; here it is only checked to be a whole
        // number from 0 to 4294967295.
        Economy::Purchase p =
            economy_.purchase(account, text(b, "catalog", 64), text(b, "item_id", 64),
                              text(b, "currency", 16), integer(b, "price", 0, kUint32Max));
        send(res, 200,
             Json{{"items", Json::array({item_answer(*p.item, p.catalog)})},
                  {"currency", p.currency},
                  {"price", p.price},
                  {"balance", p.balance}});
    });
    // Builds the handler for both currency routes, which differ only in the call made. add is
    // captured by value because the handler outlives this call.
    auto currency_route = [this](bool add) {
        return [this, add](const HttpRequest& req, const std::string&, HttpResponse& res) {
            std::int64_t account = session_account(req);
            Json b = body_object(req);
            std::string currency = text(b, "currency", 16);
            // The range is symmetric, so a negative amount passes here and reaches economy_ with
            // its sign.
            std::int64_t amount = integer(b, "amount", -kUint32Max, kUint32Max);
            Economy::CurrencyChange c = add ? economy_.add_currency(account, currency, amount)
                                            : economy_.subtract_currency(account, currency, amount);
            send(res, 200,
                 Json{{"currency", c.currency}, {"change", c.change}, {"balance", c.balance}});
        };
    };
    add("POST", "/v1/currency/add", true, currency_route(true));
    add("POST", "/v1/currency/subtract", true, currency_route(false));

    // --- operators and probes ----------------------------------------------
    add("GET", "/generate_204", false, [](auto&, auto&, auto& res) { res.status = 204; });
    // Runs on the server's event loop, where a slow call would hold up other connections.
    add("GET", "/healthz", false, [this](auto&, auto&, auto& res) {
        bool ok = database_up_();
        send(res, ok ? 200 : 503,
             Json{{"status", ok ? "ok" : "unavailable"}, {"title_id", title_.title_id()}});
    });
    // Writes plain text for a metrics scraper, so it fills the response itself instead of using
    // send.
    add("GET", "/metrics", false, [this](auto&, auto&, auto& res) {
        res.status = 200;
        res.body = metrics_.render();
        res.content_type = "text/plain; version=0.0.4";
    });
    // Must follow the last add: a route added after it would keep at_once false and go to a
    // worker. Probes run on the event loop and so still answer when the workers are busy.
    for (Route& r : routes_) r.at_once = !r.versioned;
}

}  // namespace backend
