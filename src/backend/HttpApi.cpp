#include "backend/HttpApi.h"

#include <fmt/format.h>
#include <httplib.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "backend/ApiError.h"
#include "backend/ServiceLog.h"
#include "backend/StorageError.h"

namespace backend {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::int64_t kUint32Max = 4294967295LL;

void send(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void send_error(httplib::Response& res, int status, const std::string& code,
                const std::string& message) {
    send(res, status, Json{{"code", code}, {"message", message}});
}

Json body_object(const httplib::Request& req) {
    Json j = Json::parse(req.body, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) throw ApiError::invalid_request("the body is not valid JSON");
    if (!j.is_object()) throw ApiError::invalid_request("the body must be a JSON object");
    return j;
}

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

std::string optional_text(const Json& j, const char* key, std::size_t max_length) {
    if (!j.contains(key) || j[key].is_null()) return "";
    return text(j, key, max_length);
}

std::int64_t integer(const Json& j, const char* key, std::int64_t min, std::int64_t max) {
    auto it = j.find(key);
    if (it == j.end()) throw ApiError::invalid_request(fmt::format("\"{}\" is missing", key));
    if (!it->is_number_integer())
        throw ApiError::invalid_request(fmt::format("\"{}\" must be a whole number", key));
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(max))
        throw ApiError::invalid_request(fmt::format("\"{}\" is out of range", key));
    std::int64_t v = it->get<std::int64_t>();
    if (v < min || v > max)
        throw ApiError::invalid_request(
            fmt::format("\"{}\" must be between {} and {}", key, min, max));
    return v;
}

bool flag(const Json& j, const char* key, bool fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean())
        throw ApiError::invalid_request(fmt::format("\"{}\" must be true or false", key));
    return it->get<bool>();
}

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

}  // namespace

HttpApi::HttpApi(Accounts& accounts, Economy& economy, Storage& storage, const TitleConfig& title,
                 Metrics& metrics)
    : accounts_(accounts), economy_(economy), storage_(storage), title_(title), metrics_(metrics) {}

std::int64_t HttpApi::session_account(const httplib::Request& req) {
    std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (header.size() <= kBearer.size() || header.compare(0, kBearer.size(), kBearer) != 0)
        throw ApiError::not_authenticated("sign in first: the Authorization header is missing");
    return accounts_.authenticate(header.substr(kBearer.size()));
}

void HttpApi::add(httplib::Server& server, const char* method, const std::string& pattern,
                  const std::string& route, bool versioned, Handler handler) {
    auto wrapped = [this, method, route, versioned, handler = std::move(handler)](
                       const httplib::Request& req, httplib::Response& res) {
        auto started = std::chrono::steady_clock::now();
        try {
            if (versioned && req.get_header_value(kTitleHeader) != title_.title_id())
                throw ApiError(
                    400, "InvalidTitle",
                    fmt::format("the {} header must name this service's title", kTitleHeader));
            handler(req, res);
        } catch (const ApiError& e) {
            send_error(res, e.http_status(), e.code(), e.what());
        } catch (const StorageError& e) {
            ServiceLog::error(fmt::format("{} {}: {}", method, route, e.what()));
            send_error(res, 503, "StorageUnavailable", "the service's database is unavailable");
        } catch (const std::exception& e) {
            ServiceLog::error(fmt::format("{} {}: {}", method, route, e.what()));
            send_error(res, 500, "InternalError", "the service failed to answer");
        }
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        metrics_.record(method, route, res.status, seconds);
        if (ServiceLog::level() <= ServiceLog::Level::Debug)
            ServiceLog::debug(
                fmt::format("{} {} -> {} in {:.2f} ms", method, route, res.status, seconds * 1e3));
    };
    if (std::string_view(method) == "GET")
        server.Get(pattern, wrapped);
    else
        server.Post(pattern, wrapped);
}

void HttpApi::install(httplib::Server& server) {
    // --- sign-in -----------------------------------------------------------
    add(server, "POST", "/v1/login/email", "/v1/login/email", true, [this](auto& req, auto& res) {
        Json b = body_object(req);
        send(res, 200,
             session_answer(accounts_.login_email(text(b, "email", 320), text(b, "password", 1024),
                                                  req.remote_addr)));
    });
    add(server, "POST", "/v1/register", "/v1/register", true, [this](auto& req, auto& res) {
        Json b = body_object(req);
        send(res, 200,
             session_answer(
                 accounts_.register_account(text(b, "email", 320), text(b, "password", 1024),
                                            optional_text(b, "username", 64), req.remote_addr)));
    });
    add(server, "POST", "/v1/account/email", "/v1/account/email", true,
        [this](auto& req, auto& res) {
            std::int64_t account = session_account(req);
            Json b = body_object(req);
            Storage::Account a =
                accounts_.add_login(account, text(b, "email", 320), text(b, "password", 1024),
                                    optional_text(b, "username", 64), req.remote_addr);
            send(res, 200, Json{{"email", a.email}, {"username", a.username}});
        });
    add(server, "POST", "/v1/login/device", "/v1/login/device", true, [this](auto& req, auto& res) {
        Json b = body_object(req);
        send(res, 200,
             session_answer(accounts_.login_device(text(b, "device_id", 256),
                                                   flag(b, "create_account", false))));
    });
    add(server, "POST", "/v1/login/social", "/v1/login/social", true, [this](auto& req, auto& res) {
        Json b = body_object(req);
        send(
            res, 200,
            session_answer(accounts_.login_social(
                text(b, "access_token", 4096), flag(b, "create_account", false), req.remote_addr)));
    });
    add(server, "POST", "/v1/social/token", "/v1/social/token", true, [this](auto& req, auto& res) {
        Json b = body_object(req);
        std::string token =
            accounts_.issue_social_token(text(b, "subject", 256), text(b, "display_name", 256));
        send(res, 200, Json{{"access_token", token}});
    });

    // --- statistics --------------------------------------------------------
    add(server, "GET", "/v1/statistics", "/v1/statistics", true, [this](auto& req, auto& res) {
        std::int64_t account = session_account(req);
        Json list = Json::array();
        for (const auto& [name, value] : economy_.statistics(account))
            list.push_back(Json{{"name", name}, {"value", value}});
        send(res, 200, Json{{"statistics", list}});
    });
    add(server, "POST", "/v1/statistics", "/v1/statistics", true, [this](auto& req, auto& res) {
        std::int64_t account = session_account(req);
        Json b = body_object(req);
        auto it = b.find("statistics");
        if (it == b.end() || !it->is_array())
            throw ApiError::invalid_request("\"statistics\" must be a list of {name, value}");
        Storage::Statistics values;
        for (const Json& entry : *it) {
            if (!entry.is_object())
                throw ApiError::invalid_request("each statistic must be an object {name, value}");
            values.emplace_back(text(entry, "name", 64),
                                integer(entry, "value", -2147483648LL, 2147483647LL));
        }
        economy_.update_statistics(account, values);
        send(res, 200, Json{{"updated", values.size()}});
    });

    // --- catalog and inventory ---------------------------------------------
    add(server, "GET", R"(/v1/catalogs/([A-Za-z0-9_-]{1,64}))", "/v1/catalogs/{catalog}", true,
        [this](auto& req, auto& res) {
            session_account(req);
            const TitleConfig::Catalog& cat = economy_.catalog(req.matches[1]);
            Json items = Json::array();
            for (const auto& item : cat.items) {
                Json prices = Json::object();
                for (const auto& p : item.prices) prices[p.currency] = p.amount;
                items.push_back(Json{
                    {"item_id", item.id}, {"display_name", item.display_name}, {"prices", prices}});
            }
            send(res, 200, Json{{"catalog", cat.name}, {"items", items}});
        });
    add(server, "GET", "/v1/inventory", "/v1/inventory", true, [this](auto& req, auto& res) {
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
        for (const auto& c : title_.currencies()) balances[c.code] = inv.balances[c.code];
        send(res, 200, Json{{"items", items}, {"balances", balances}});
    });

    // --- purchases and currency --------------------------------------------
    add(server, "POST", "/v1/purchase", "/v1/purchase", true, [this](auto& req, auto& res) {
        std::int64_t account = session_account(req);
        Json b = body_object(req);
        Economy::Purchase p =
            economy_.purchase(account, text(b, "catalog", 64), text(b, "item_id", 64),
                              text(b, "currency", 16), integer(b, "price", 0, kUint32Max));
        send(res, 200,
             Json{{"items", Json::array({item_answer(*p.item, p.catalog)})},
                  {"currency", p.currency},
                  {"price", p.price},
                  {"balance", p.balance}});
    });
    auto currency_route = [this](bool add) {
        return [this, add](const httplib::Request& req, httplib::Response& res) {
            std::int64_t account = session_account(req);
            Json b = body_object(req);
            std::string currency = text(b, "currency", 16);
            std::int64_t amount = integer(b, "amount", -kUint32Max, kUint32Max);
            Economy::CurrencyChange c = add ? economy_.add_currency(account, currency, amount)
                                            : economy_.subtract_currency(account, currency, amount);
            send(res, 200,
                 Json{{"currency", c.currency}, {"change", c.change}, {"balance", c.balance}});
        };
    };
    add(server, "POST", "/v1/currency/add", "/v1/currency/add", true, currency_route(true));
    add(server, "POST", "/v1/currency/subtract", "/v1/currency/subtract", true,
        currency_route(false));

    // --- operators and probes ----------------------------------------------
    add(server, "GET", "/generate_204", "/generate_204", false,
        [](auto&, auto& res) { res.status = 204; });
    add(server, "GET", "/healthz", "/healthz", false, [this](auto&, auto& res) {
        bool ok = storage_.healthy();
        send(res, ok ? 200 : 503,
             Json{{"status", ok ? "ok" : "unavailable"}, {"title_id", title_.title_id()}});
    });
    add(server, "GET", "/metrics", "/metrics", false, [this](auto&, auto& res) {
        res.status = 200;
        res.set_content(metrics_.render(), "text/plain; version=0.0.4");
    });

    // Answers httplib makes itself (unknown route, body too large, bad
    // request line) get the same JSON error form.
    httplib::Server::HandlerWithResponse on_error = [this](const httplib::Request& req,
                                                           httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        switch (res.status) {
            case 404:
                send_error(res, 404, "NotFound", "no such route");
                break;
            case 413:
                send_error(res, 413, "RequestTooLarge", "the request body is too large");
                break;
            default:
                send_error(res, res.status, "InvalidRequest", "the request could not be read");
        }
        metrics_.record(req.method, "unmatched", res.status, 0.0);
        return httplib::Server::HandlerResponse::Handled;
    };
    server.set_error_handler(std::move(on_error));
}

}  // namespace backend
