// The backend's request bodies through the service's own request handling:
// routing, the title header, the session ticket, the JSON body and every
// handler, on a fresh in-memory SQLite store that holds two accounts (one
// signed up by e-mail, one by device only), so that session routes run to
// their end. An input is up to 8 requests, one after another on the same
// store, separated by a line "%%"; each request is
//   byte 0     the route: an index into the service's route table (modulo)
//   byte 1     the ticket: 0 none, 1 the e-mail account's, 2 the device
//              account's, 3 a well-formed unknown one, 4 the raw rest of the
//              first line after "Bearer "; bit 0x80 sends a wrong title header
//   the rest   the body; for a route with a path parameter its first line is
//              the parameter and the body follows the newline
// Every answer must be a documented client error or a success, in JSON (a
// 500 or a 503 on a store that is always there is a fault of the service),
// and afterwards no balance of either account is below zero.
// SKYDUEL_FUZZ_WRITE_SEEDS=DIR writes one valid request per route into DIR;
// SKYDUEL_FUZZ_TRACE=1 prints each request's route and answer.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "backend/HttpApi.h"
#include "backend/HttpServer.h"
#include "backend/Service.h"
#include "backend/ServiceLog.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kEmail = "pilot@example.test";
constexpr const char* kPassword = "correct-horse-42";
constexpr const char* kUsername = "Ace_01";
constexpr const char* kDevice = "fuzz-device-0001";
constexpr const char* kSocialSubject = "fuzz-subject-0123456789abcdef0123456789";
constexpr const char* kUnknownTicket =
    "0000000000000000000000000000000000000000000000000000000000000000";

struct Fixture {
    std::unique_ptr<backend::Service> service;
    std::vector<std::pair<std::string, std::string>> routes;
    std::string email_ticket;
    std::string device_ticket;
};

backend::HttpRequest request(std::string method, std::string path, std::string body) {
    backend::HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.body = std::move(body);
    r.client_address = "192.0.2.7";
    r.request_id = "fuzz";
    r.headers.emplace_back(backend::HttpApi::kTitleHeader, "skyduel");
    return r;
}

std::string session_of(backend::Service& service, const std::string& path, const Json& body) {
    backend::HttpResponse res;
    service.handle(request("POST", path, body.dump()), res);
    Json answer = Json::parse(res.body, nullptr, false);
    if (res.status != 200 || !answer.is_object() || !answer.contains("session_ticket"))
        fuzz::broken_promise("the backend's set-up", path + " answered " + res.body);
    return answer["session_ticket"].get<std::string>();
}

// A fresh service for every input, so that an input does the same whatever
// ran before it. The clock stands still: tickets and tokens are the same on
// every run.
Fixture make_fixture() {
    backend::ServiceOptions o;
    o.db_url = "sqlite::memory:";
    o.port = 0;
    o.title_path = std::string(SKYDUEL_ASSET_DIR) + "/backend/title.json";
    o.social_secret = "fuzz-social-secret-0123456789abcdef";
    o.password_cost = backend::PasswordHasher::Cost::Minimum;
    o.hash_concurrency = 1;
    o.threads = 1;
    o.http_threads = 1;
    o.database.pool_size = 1;
    o.access_log = backend::HttpApi::AccessLog::Off;
    o.log_level = backend::ServiceLog::Level::Error;
    o.clock = [] { return std::int64_t{1'800'000'000}; };
    Fixture f;
    f.service = std::make_unique<backend::Service>(std::move(o));
    f.routes = f.service->routes();
    f.email_ticket =
        session_of(*f.service, "/v1/register",
                   Json{{"email", kEmail}, {"password", kPassword}, {"username", kUsername}});
    f.device_ticket = session_of(*f.service, "/v1/login/device",
                                 Json{{"device_id", kDevice}, {"create_account", true}});
    return f;
}

bool has_parameter(const std::string& path) {
    return !path.empty() && path.back() == '}';
}

std::string social_token(backend::Service& service) {
    backend::HttpResponse res;
    service.handle(request("POST", "/v1/social/token",
                           Json{{"subject", kSocialSubject}, {"display_name", "Wingman"}}.dump()),
                   res);
    return Json::parse(res.body, nullptr, false).value("access_token", "");
}

struct Answer {
    std::string route;  // "METHOD /path" as in the table
    std::string body;
    std::string ticket;  // the prepared account's ticket it carried, if any
    backend::HttpResponse response;
};

constexpr std::size_t kMaxRequests = 8;
constexpr std::string_view kSeparator = "\n%%\n";

// One request of an input (see the top of the file); `input` has at least
// two bytes.
Answer answer(Fixture& f, std::string_view input) {
    const auto route_byte = static_cast<unsigned char>(input[0]);
    const auto ticket_byte = static_cast<unsigned char>(input[1]);
    const std::string_view rest = input.substr(2);
    const auto& [method, path] = f.routes[route_byte % f.routes.size()];
    std::string body(rest);
    std::string request_path = path;
    if (has_parameter(path)) {
        std::size_t newline = rest.find('\n');
        std::string_view parameter = rest.substr(0, newline);
        body = newline == std::string_view::npos ? "" : std::string(rest.substr(newline + 1));
        request_path = path.substr(0, path.rfind('{')) + std::string(parameter);
    }
    backend::HttpRequest req = request(method, request_path, body);
    Answer a;
    if (ticket_byte & 0x80) req.headers[0].second = "another-title";
    switch ((ticket_byte & 0x7f) % 5) {
        case 1:
            req.headers.emplace_back("Authorization", "Bearer " + f.email_ticket);
            a.ticket = f.email_ticket;
            break;
        case 2:
            req.headers.emplace_back("Authorization", "bearer  " + f.device_ticket);
            a.ticket = f.device_ticket;
            break;
        case 3:
            req.headers.emplace_back("Authorization", std::string("Bearer ") + kUnknownTicket);
            break;
        case 4:
            req.headers.emplace_back("Authorization",
                                     "Bearer " + std::string(rest.substr(0, rest.find('\n'))));
            break;
        default:
            break;
    }
    a.route = method + " " + path;
    a.body = body;
    f.service->handle(req, a.response);
    return a;
}

// Every request of `input` in turn on one fresh service.
template <class Each, class After>
Fixture answer_all(std::string_view input, Each each, After after) {
    Fixture f = make_fixture();
    for (std::size_t n = 0; n < kMaxRequests && !input.empty(); ++n) {
        std::size_t cut = input.find(kSeparator);
        std::string_view one = input.substr(0, cut);
        input = cut == std::string_view::npos ? std::string_view()
                                              : input.substr(cut + kSeparator.size());
        if (one.size() < 2) continue;
        Answer a = answer(f, one);
        each(a);
        after(f, a);
    }
    return f;
}

// One valid request per route, named after the route.
void write_seeds(const std::filesystem::path& out) {
    Fixture f = make_fixture();
    const std::string token = social_token(*f.service);
    std::filesystem::create_directories(out);
    for (std::size_t i = 0; i < f.routes.size(); ++i) {
        const auto& [method, path] = f.routes[i];
        char ticket = 1;
        std::string body;
        if (path == "/v1/login/email") {
            ticket = 0;
            body = Json{{"email", kEmail}, {"password", kPassword}}.dump();
        } else if (path == "/v1/register") {
            ticket = 0;
            body = Json{{"email", "wingman@example.test"},
                        {"password", "another-secret-7"},
                        {"username", "Wingman_2"}}
                       .dump();
        } else if (path == "/v1/account/email") {
            ticket = 2;
            body = Json{{"email", "device@example.test"},
                        {"password", "device-secret-9"},
                        {"username", "Device_3"}}
                       .dump();
        } else if (path == "/v1/account/username") {
            body = Json{{"username", "Maverick"}}.dump();
        } else if (path == "/v1/login/device") {
            ticket = 0;
            body = Json{{"device_id", kDevice}, {"create_account", false}}.dump();
        } else if (path == "/v1/login/social") {
            ticket = 0;
            body = Json{{"access_token", token}, {"create_account", true}}.dump();
        } else if (path == "/v1/social/token") {
            ticket = 0;
            body = Json{{"subject", kSocialSubject}, {"display_name", "Wingman"}}.dump();
        } else if (path == "/v1/statistics" && method == "POST") {
            body = Json{{"statistics",
                         {{{"name", "Kills"}, {"value", 12}}, {{"name", "Level"}, {"value", 3}}}}}
                       .dump();
        } else if (has_parameter(path)) {
            body = "aircraft\n";
        } else if (path == "/v1/purchase") {
            body = Json{
                {"catalog", "color"},
                {"item_id", "color1"},
                {"currency", "CO"},
                {"price",
                 500}}.dump();
        } else if (path == "/v1/currency/add") {
            body = Json{{"currency", "RU"}, {"amount", 5}}.dump();
        } else if (path == "/v1/currency/subtract") {
            body = Json{{"currency", "CO"}, {"amount", 10}}.dump();
        } else if (method == "POST") {
            fuzz::broken_promise("the seed writer", "no seed for the route " + path);
        }
        std::string name = method + path;
        for (char& c : name)
            if (c == '/' || c == '{' || c == '}') c = '_';
        std::string seed(1, static_cast<char>(i));
        seed += ticket;
        seed += body;
        fuzz::write_file(out / name, seed);
        Answer a = answer(f, seed);
        if (a.response.status != 200 && a.response.status != 204)
            fuzz::broken_promise("the seed writer", "the seed for " + a.route + " is answered " +
                                                        std::to_string(a.response.status) + " " +
                                                        a.response.body);
    }
}

void check_answer(const std::string& route, const backend::HttpResponse& res) {
    static const std::set<int> kStatuses = {200, 204, 400, 401, 403, 404, 409, 429};
    if (!kStatuses.count(res.status))
        fuzz::broken_promise("the backend",
                             route + " answered " + std::to_string(res.status) + " " + res.body);
    if (res.content_type != "application/json") return;
    Json answer = Json::parse(res.body, nullptr, false);
    if (!answer.is_object())
        fuzz::broken_promise("the backend", route + " answered a body that is not a JSON object");
    if (res.status >= 400 && !(answer.contains("code") && answer["code"].is_string() &&
                               answer.contains("message") && answer["message"].is_string()))
        fuzz::broken_promise("the backend", route + " answered an error without code and message");
}

// What a session route reads back for `ticket`; null when the ticket has
// ended meanwhile (a newer sign-in pushed it out).
Json read_back(Fixture& f, const std::string& path, const std::string& ticket) {
    backend::HttpRequest req = request("GET", path, "");
    req.headers.emplace_back("Authorization", "Bearer " + ticket);
    backend::HttpResponse res;
    f.service->handle(req, res);
    if (res.status == 401) return nullptr;
    check_answer("GET " + path, res);
    if (res.status != 200) fuzz::broken_promise("the backend", "GET " + path + " failed");
    return Json::parse(res.body);
}

void check_balances(Fixture& f, const std::string& ticket) {
    Json inventory = read_back(f, "/v1/inventory", ticket);
    if (inventory.is_null()) return;
    for (const auto& [code, amount] : inventory["balances"].items())
        if (!amount.is_number_integer() || amount.get<std::int64_t>() < 0)
            fuzz::broken_promise("the backend", "the balance of " + code + " is " + amount.dump());
}

// A change the service confirmed is what a later read sees: the balance it
// answered, the item it granted, the statistics it stored.
void check_kept(Fixture& f, const Answer& a) {
    if (a.response.status != 200 || a.ticket.empty()) return;
    const bool purchase = a.route == "POST /v1/purchase";
    const bool currency = a.route.rfind("POST /v1/currency/", 0) == 0;
    if (purchase || currency) {
        Json answer = Json::parse(a.response.body);
        Json inventory = read_back(f, "/v1/inventory", a.ticket);
        if (inventory.is_null()) return;
        const std::string code = answer.at("currency").get<std::string>();
        if (inventory.at("balances").at(code) != answer.at("balance"))
            fuzz::broken_promise("the backend", a.route + " answered a balance of " +
                                                    answer.at("balance").dump() + " " + code +
                                                    ", the inventory says " +
                                                    inventory.at("balances").at(code).dump());
        if (purchase) {
            const Json& item = answer.at("items").at(0);
            bool owned = false;
            for (const Json& held : inventory.at("items")) owned = owned || held == item;
            if (!owned)
                fuzz::broken_promise("the backend", "a purchased item is not in the inventory");
        }
    } else if (a.route == "POST /v1/statistics") {
        Json stored = read_back(f, "/v1/statistics", a.ticket);
        if (stored.is_null()) return;
        const Json request = Json::parse(a.body);
        for (const Json& sent : request.at("statistics")) {
            bool kept = false;
            for (const Json& s : stored.at("statistics"))
                kept =
                    kept || (s.at("name") == sent.at("name") && s.at("value") == sent.at("value"));
            if (!kept)
                fuzz::broken_promise("the backend", "the statistic " + sent.dump() +
                                                        " was updated but reads back otherwise");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_log();
    if (const char* out = std::getenv("SKYDUEL_FUZZ_WRITE_SEEDS")) {
        write_seeds(out);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        static const bool trace = std::getenv("SKYDUEL_FUZZ_TRACE") != nullptr;
        Fixture f = answer_all(
            std::string_view(reinterpret_cast<const char*>(data), size),
            [](const Answer& a) {
                if (trace)
                    std::fprintf(stderr, "%s -> %d %s\n", a.route.c_str(), a.response.status,
                                 a.response.body.c_str());
                check_answer(a.route, a.response);
            },
            [](Fixture& fixture, const Answer& a) { check_kept(fixture, a); });
        check_balances(f, f.email_ticket);
        check_balances(f, f.device_ticket);
    } catch (const std::exception& e) {
        fuzz::broken_promise("the backend", e.what());
    }
    return 0;
}
