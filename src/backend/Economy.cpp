#include "backend/Economy.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "backend/ApiError.h"

namespace backend {

namespace {

constexpr std::int64_t kInt32Min = -2147483648LL;
constexpr std::int64_t kInt32Max = 2147483647LL;

bool valid_statistic_name(const std::string& name) {
    return !name.empty() && name.size() <= 64 &&
           std::all_of(name.begin(), name.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

Economy::Economy(Storage& storage, const TitleConfig& title, Clock clock)
    : storage_(storage), title_(title), clock_(std::move(clock)) {}

Storage::Statistics Economy::statistics(std::int64_t account_id) {
    return storage_.statistics(account_id);
}

void Economy::update_statistics(std::int64_t account_id, const Storage::Statistics& values) {
    if (values.empty()) throw ApiError::invalid_request("no statistics to update");
    if (values.size() > kMaxStatisticsPerRequest)
        throw ApiError::invalid_request(
            fmt::format("at most {} statistics per update", kMaxStatisticsPerRequest));
    std::set<std::string> seen;
    for (const auto& [name, value] : values) {
        if (!valid_statistic_name(name))
            throw ApiError::invalid_request(
                "a statistic name must have 1 to 64 letters, digits or '_'");
        if (!seen.insert(name).second)
            throw ApiError::invalid_request("statistic \"" + name + "\" is listed twice");
        if (value < kInt32Min || value > kInt32Max)
            throw ApiError::invalid_request("statistic \"" + name +
                                            "\" is outside the 32-bit range");
    }
    storage_.update_statistics(account_id, values);
}

const TitleConfig::Catalog& Economy::catalog(const std::string& name) const {
    const TitleConfig::Catalog* cat = title_.catalog(name);
    if (!cat) throw ApiError(404, "CatalogNotFound", "there is no catalog of that name");
    return *cat;
}

Storage::Inventory Economy::inventory(std::int64_t account_id) {
    return storage_.inventory(account_id);
}

const TitleConfig::Currency& Economy::known_currency(const std::string& code) const {
    const TitleConfig::Currency* c = title_.currency(code);
    if (!c) throw ApiError(404, "CurrencyNotFound", "the title has no currency of that code");
    return *c;
}

Economy::Purchase Economy::purchase(std::int64_t account_id, const std::string& catalog_name,
                                    const std::string& item_id, const std::string& currency,
                                    std::int64_t price) {
    const TitleConfig::Catalog* cat = title_.catalog(catalog_name);
    const TitleConfig::Item* item = cat ? cat->find(item_id) : nullptr;
    if (!item) throw ApiError(404, "ItemNotFound", "that catalog has no item of that id");
    const TitleConfig::Price* listed = item->price_in(currency);
    if (!listed || listed->amount != price)
        throw ApiError(409, "WrongPrice",
                       fmt::format("the item is not sold for {} {}", price, currency));
    Purchase p;
    p.item = item;
    p.catalog = cat->name;
    p.currency = currency;
    p.price = price;
    p.balance = storage_.purchase(account_id, cat->name, item->id, currency, price, clock_());
    return p;
}

Economy::CurrencyChange Economy::add_currency(std::int64_t account_id, const std::string& currency,
                                              std::int64_t amount) {
    known_currency(currency);
    auto limit = title_.grant_limit(currency);
    if (!limit) throw ApiError(403, "CurrencyNotGrantable", "clients cannot add " + currency);
    if (amount <= 0) throw ApiError::invalid_request("the amount must be above 0");
    if (amount > limit->per_request)
        throw ApiError(429, "GrantLimitExceeded",
                       fmt::format("at most {} {} per request", limit->per_request, currency));
    std::int64_t balance =
        storage_.add_currency(account_id, currency, amount, limit->per_day, clock_());
    return {currency, amount, balance};
}

Economy::CurrencyChange Economy::subtract_currency(std::int64_t account_id,
                                                   const std::string& currency,
                                                   std::int64_t amount) {
    known_currency(currency);
    if (amount <= 0 || amount > kInt32Max)
        throw ApiError::invalid_request("the amount must be between 1 and 2147483647");
    std::int64_t balance = storage_.subtract_currency(account_id, currency, amount);
    return {currency, -amount, balance};
}

}  // namespace backend
