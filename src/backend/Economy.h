#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "backend/Storage.h"
#include "backend/TitleConfig.h"

namespace backend {

// Statistics, catalogs, inventory, purchases and currency changes: checks a
// request against the title's rules, then lets the storage apply it in one
// transaction.
class Economy {
  public:
    using Clock = std::function<std::int64_t()>;

    struct Purchase {
        const TitleConfig::Item* item = nullptr;
        std::string catalog;
        std::string currency;
        std::int64_t price = 0;
        std::int64_t balance = 0;
    };
    struct CurrencyChange {
        std::string currency;
        std::int64_t change = 0;  // signed: negative for a subtraction
        std::int64_t balance = 0;
    };

    static constexpr std::size_t kMaxStatisticsPerRequest = 50;

    Economy(Storage& storage, const TitleConfig& title, Clock clock);

    Storage::Statistics statistics(std::int64_t account_id);
    // Names: 1 to 64 letters, digits or '_'; values 32-bit signed.
    void update_statistics(std::int64_t account_id, const Storage::Statistics& values);

    // Throws CatalogNotFound.
    const TitleConfig::Catalog& catalog(const std::string& name) const;
    Storage::Inventory inventory(std::int64_t account_id);

    Purchase purchase(std::int64_t account_id, const std::string& catalog,
                      const std::string& item_id, const std::string& currency, std::int64_t price);
    CurrencyChange add_currency(std::int64_t account_id, const std::string& currency,
                                std::int64_t amount);
    CurrencyChange subtract_currency(std::int64_t account_id, const std::string& currency,
                                     std::int64_t amount);

  private:
    const TitleConfig::Currency& known_currency(const std::string& code) const;

    Storage& storage_;
    const TitleConfig& title_;
    Clock clock_;
};

}  // namespace backend
