/*
 * Turns the title's JSON text into a TitleConfig and answers lookups on the result. load_file
 * reads the bytes and passes them to parse, which checks values through a Reader that carries the
 * source name for its messages. Currencies are read first because item prices and grant limits are
 * checked against them. The first fault throws TitleConfigError, so a caller gets either a whole
 * configuration or none. Lookups by code, name or id hand out pointers into the configuration's
 * own vectors, so those last no longer than the configuration.
 */
#include "backend/TitleConfig.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace backend {

namespace {

using Json = nlohmann::ordered_json;

// The ceiling for each number read through Reader::amount, which includes lengths and the
// statistics limit as well as money. The error text there spells the value out, so the two have to
// change together.
constexpr std::int64_t kMaxAmount = 2147483647;

// Plain ASCII ranges keep the result independent of the locale. `max` is inclusive: with 16, a
// code of 16 characters passes and one of 17 does not.
bool valid_code(std::string_view s, std::size_t max) {
    if (s.empty() || s.size() > max) return false;
    for (char c : s) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// True when a repetition count or back-reference in a pattern has more than
// three digits: the standard library's regex compiler overflows on huge ones
// and builds a state per repetition.
bool has_oversized_number(std::string_view pattern) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // The comma is there for the upper bound of a range: in "{2,5000}" the brace is followed
        // by one digit, but the comma by four, so the pattern is refused. Braces are not tracked,
        // so a literal comma before four digits is refused too.
        if (c != '\\' && c != '{' && c != ',') continue;
        std::size_t digits = 0;
        while (i + 1 + digits < pattern.size() && pattern[i + 1 + digits] >= '0' &&
               pattern[i + 1 + digits] <= '9')
            ++digits;
        if (digits > 3) return true;
    }
    return false;
}

// Typed access to the JSON tree. `where` is the path of the entry being read and serves the error
// message alone.
class Reader {
  public:
    explicit Reader(const std::string& source) : source_(source) {}

    // Being noreturn, it lets callers use a value straight after the check without an else branch.
    [[noreturn]] void fail(const std::string& where, const std::string& what) const {
        throw TitleConfigError(fmt::format("{}: {}: {}", source_, where, what));
    }

    // The result refers into `obj`, so the parsed document must outlive it. A member that is
    // present but null is returned and left to the caller's type check.
    const Json& member(const Json& obj, const char* key, const std::string& where) const {
        if (!obj.is_object()) fail(where, "must be an object");
        auto it = obj.find(key);
        if (it == obj.end()) fail(where, fmt::format("missing \"{}\"", key));
        return *it;
    }

    std::string string(const Json& obj, const char* key, const std::string& where) const {
        const Json& v = member(obj, key, where);
        if (!v.is_string()) fail(where + "." + key, "must be a string");
        return v.get<std::string>();
    }

    // An optional member: `fallback` when absent, else it must be a string.
    std::string string_or(const Json& obj, const char* key, const std::string& fallback,
                          const std::string& where) const {
        if (!obj.contains(key)) return fallback;
        return string(obj, key, where);
    }

    bool flag_or(const Json& obj, const char* key, bool fallback, const std::string& where) const {
        if (!obj.contains(key)) return fallback;
        // Indexing a const object requires the key to exist, which the test above ensures.
        const Json& v = obj[key];
        if (!v.is_boolean()) fail(where + "." + key, "must be true or false");
        return v.get<bool>();
    }

    std::int64_t amount(const Json& v, const std::string& where) const {
        if (!v.is_number_integer()) fail(where, "must be a whole number");
        // Unsigned values past the signed range turn negative in this conversion and fail the next
        // test: 18446744073709551615 becomes -1. Fractions, and 5.0 as well, were already refused
        // as not being integers.
        std::int64_t n = v.get<std::int64_t>();
        if (n < 0 || n > kMaxAmount) fail(where, "must be between 0 and 2147483647");
        return n;
    }

  private:
    std::string source_;
};

}  // namespace

// Null means the item is not sold in that currency. A price of 0 still gives a pointer, so callers
// must test the pointer and not the amount.
const TitleConfig::Price* TitleConfig::Item::price_in(std::string_view currency) const {
    for (const auto& p : prices) {
        if (p.currency == currency) return &p;
    }
    return nullptr;
}

// The index stores positions rather than addresses, so it stays right when `items` grows or the
// catalog is moved.
const TitleConfig::Item* TitleConfig::Catalog::find(std::string_view item_id) const {
    auto it = index.find(item_id);
    return it == index.end() ? nullptr : &items[it->second];
}

TitleConfig TitleConfig::load_file(const std::filesystem::path& path) {
    // Binary mode passes the bytes on unchanged. An empty file opens normally and is then refused
    // by parse as invalid JSON.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TitleConfigError(fmt::format("{}: cannot open the title file", path.string()));
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parse(buffer.str(), path.string());
}

TitleConfig TitleConfig::parse(std::string_view text, const std::string& source_name) {
    Reader r(source_name);
    Json root;
    try {
        root = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        // Syntax errors and numbers too large for any type alike.
        r.fail("file", std::string("not valid JSON: ") + e.what());
    }

    TitleConfig cfg;
    cfg.title_id_ = r.string(root, "title_id", "title");
    if (!valid_code(cfg.title_id_, 64)) r.fail("title_id", "letters, digits, '_' or '-', 1 to 64");

    const Json& currencies = r.member(root, "currencies", "title");
    if (!currencies.is_array() || currencies.empty()) r.fail("currencies", "must be a list");
    for (std::size_t i = 0; i < currencies.size(); ++i) {
        std::string where = fmt::format("currencies[{}]", i);
        Currency c;
        c.code = r.string(currencies[i], "code", where);
        if (!valid_code(c.code, 16)) r.fail(where, "bad currency code");
        // Searches the currencies accepted so far, so this has to run before the new one is
        // appended.
        if (cfg.currency(c.code)) r.fail(where, "currency \"" + c.code + "\" listed twice");
        c.name = r.string_or(currencies[i], "name", c.code, where);
        c.starting_balance = r.amount(r.member(currencies[i], "starting_balance", where),
                                      where + ".starting_balance");
        cfg.currencies_.push_back(std::move(c));
    }

    const Json& catalogs = r.member(root, "catalogs", "title");
    if (!catalogs.is_array() || catalogs.empty()) r.fail("catalogs", "must be a list");
    for (std::size_t i = 0; i < catalogs.size(); ++i) {
        std::string where = fmt::format("catalogs[{}]", i);
        Catalog cat;
        cat.name = r.string(catalogs[i], "name", where);
        if (!valid_code(cat.name, 64)) r.fail(where, "bad catalog name");
        if (cfg.catalog(cat.name)) r.fail(where, "catalog \"" + cat.name + "\" listed twice");
        where = "catalog \"" + cat.name + "\"";
        const Json& items = r.member(catalogs[i], "items", where);
        if (!items.is_array()) r.fail(where + ".items", "must be a list");
        // Created anew for each catalog: two catalogs may share a display name. An item without
        // one takes part with its id, so it can clash with another item's display name.
        std::set<std::string> display_names;
        for (std::size_t k = 0; k < items.size(); ++k) {
            std::string iw = fmt::format("{}.items[{}]", where, k);
            Item item;
            item.id = r.string(items[k], "id", iw);
            if (!valid_code(item.id, 64)) r.fail(iw, "bad item id");
            // From here on messages name the item by its id instead of its position, which is
            // easier to find in the file.
            iw = where + " item \"" + item.id + "\"";
            if (cat.index.count(item.id)) r.fail(iw, "listed twice");
            item.display_name = items[k].contains("display_name")
                                    ? r.string(items[k], "display_name", iw)
                                    : item.id;
            if (!display_names.insert(item.display_name).second)
                r.fail(iw, "display name \"" + item.display_name + "\" used twice in the catalog");
            const Json& prices = r.member(items[k], "prices", iw);
            if (!prices.is_object() || prices.empty()) r.fail(iw, "needs at least one price");
            // The ordered JSON type iterates in file order, which is what keeps `prices` in that
            // order.
            for (auto it = prices.begin(); it != prices.end(); ++it) {
                if (!cfg.currency(it.key()))
                    r.fail(iw, "price in unknown currency \"" + it.key() + "\"");
                item.prices.push_back({it.key(), r.amount(it.value(), iw + ".prices." + it.key())});
            }
            // The size before the append is the position the item is about to take, 0 for the
            // first. This must stay ahead of the move below, which also empties item.id.
            cat.index.emplace(item.id, cat.items.size());
            cat.items.push_back(std::move(item));
        }
        cfg.catalogs_.push_back(std::move(cat));
    }

    if (root.contains("account_rules")) {
        const Json& a = root["account_rules"];
        if (!a.is_object()) r.fail("account_rules", "must be an object");
        // A missing key keeps the default already in the rules. The cast loses nothing because
        // amount returns 0 to 2147483647.
        auto size = [&](const char* key, std::size_t fallback) {
            if (!a.contains(key)) return fallback;
            return static_cast<std::size_t>(r.amount(a[key], std::string("account_rules.") + key));
        };
        cfg.rules_.email_max_length = size("email_max_length", cfg.rules_.email_max_length);
        cfg.rules_.password_min_length =
            size("password_min_length", cfg.rules_.password_min_length);
        cfg.rules_.password_max_length =
            size("password_max_length", cfg.rules_.password_max_length);
        cfg.rules_.email_pattern = r.string_or(a, "email_pattern", "", "account_rules");
        cfg.rules_.username_pattern = r.string_or(a, "username_pattern", "", "account_rules");
        cfg.rules_.username_required = r.flag_or(a, "username_required", true, "account_rules");
    }
    if (cfg.rules_.email_pattern.empty())
        cfg.rules_.email_pattern = R"(^[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+$)";
    if (cfg.rules_.username_pattern.empty())
        cfg.rules_.username_pattern = R"(^[A-Za-z0-9_-]{3,20}$)";
    // Checked after the defaults are merged, so one bound given alone is held against the other's
    // default: a minimum of 200 without a maximum fails against 100.
    if (cfg.rules_.password_min_length < 1 ||
        cfg.rules_.password_max_length < cfg.rules_.password_min_length ||
        cfg.rules_.password_max_length > 1024)
        r.fail("account_rules", "password lengths must satisfy 1 <= min <= max <= 1024");
    // Has to come before the compilation below, since that is the step a huge number would
    // overflow.
    for (const std::string* pattern : {&cfg.rules_.email_pattern, &cfg.rules_.username_pattern}) {
        if (has_oversized_number(*pattern))
            r.fail("account_rules", "bad pattern: a count or back-reference above 999");
    }
    // Compiling once at load spares each request the cost and makes a malformed pattern stop the
    // load instead of a later login.
    try {
        cfg.rules_.email_regex = std::regex(cfg.rules_.email_pattern, std::regex::ECMAScript);
        cfg.rules_.username_regex = std::regex(cfg.rules_.username_pattern, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
        r.fail("account_rules", std::string("bad pattern: ") + e.what());
    }

    if (root.contains("currency_grants")) {
        const Json& g = root["currency_grants"];
        if (!g.is_object()) r.fail("currency_grants", "must be an object");
        for (auto it = g.begin(); it != g.end(); ++it) {
            std::string where = "currency_grants." + it.key();
            if (!cfg.currency(it.key())) r.fail(where, "unknown currency");
            GrantLimit lim;
            lim.per_request = r.amount(r.member(it.value(), "per_request", where), where);
            lim.per_day = r.amount(r.member(it.value(), "per_day", where), where);
            // Equal limits are allowed: 100 per request and 100 per day means a single full grant
            // uses up the day.
            if (lim.per_request > lim.per_day) r.fail(where, "per_request is above per_day");
            cfg.grant_limits_.emplace(it.key(), lim);
        }
    }
    if (root.contains("max_statistics_per_account")) {
        cfg.max_statistics_ = static_cast<std::size_t>(
            r.amount(root["max_statistics_per_account"], "max_statistics_per_account"));
    }
    return cfg;
}

// parse also calls this while the list is still growing. It only tests the result there, because a
// later append may move the elements.
const TitleConfig::Currency* TitleConfig::currency(std::string_view code) const {
    for (const auto& c : currencies_) {
        if (c.code == code) return &c;
    }
    return nullptr;
}

const TitleConfig::Catalog* TitleConfig::catalog(std::string_view name) const {
    for (const auto& c : catalogs_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

// No value means the title lists no grant for the currency, which differs from a listed limit of
// 0. The limit is returned as a copy.
std::optional<TitleConfig::GrantLimit> TitleConfig::grant_limit(std::string_view currency) const {
    auto it = grant_limits_.find(currency);
    if (it == grant_limits_.end()) return std::nullopt;
    return it->second;
}

bool TitleConfig::valid_email(std::string_view email) const {
    // Length first: the pattern only ever sees bounded input.
    if (email.empty() || email.size() > rules_.email_max_length) return false;
    // regex_match must consume the whole string, so a configured pattern needs no anchors:
    // "[a-z]+" would still reject "ab1".
    return std::regex_match(email.begin(), email.end(), rules_.email_regex);
}

bool TitleConfig::valid_username(std::string_view username) const {
    // A fixed cap that keeps the regex input short even when the configured pattern would accept
    // longer names. An empty name is left to the pattern, and the default refuses it with its
    // minimum of three.
    if (username.size() > 64) return false;
    return std::regex_match(username.begin(), username.end(), rules_.username_regex);
}

}  // namespace backend
