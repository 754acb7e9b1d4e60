#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backend {

// A title file that cannot be used; the message names the file and the entry.
class TitleConfigError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The title's configuration (assets/backend/title.json): currencies with their
// starting balances, the catalogs with their items in index order, the account
// rules and the limits on currency that clients may grant themselves.
// Immutable once loaded; shared read-only by every request thread.
class TitleConfig {
  public:
    struct Price {
        std::string currency;
        std::int64_t amount = 0;  // 0 .. 2^31-1
    };
    struct Item {
        std::string id;
        std::string display_name;
        std::vector<Price> prices;  // in the order the file lists them; never empty
        const Price* price_in(std::string_view currency) const;
    };
    struct Catalog {
        std::string name;
        std::vector<Item> items;  // index order
        const Item* find(std::string_view item_id) const;
        std::map<std::string, std::size_t, std::less<>> index;
    };
    struct Currency {
        std::string code;
        std::string name;
        std::int64_t starting_balance = 0;
    };
    // How much of a currency a client may add to its own balance.
    struct GrantLimit {
        std::int64_t per_request = 0;
        std::int64_t per_day = 0;
    };
    struct AccountRules {
        std::size_t email_max_length = 254;
        std::size_t password_min_length = 6;
        std::size_t password_max_length = 100;
        std::string email_pattern;
        std::string username_pattern;
        bool username_required = true;
        std::regex email_regex;
        std::regex username_regex;
    };

    static TitleConfig load_file(const std::filesystem::path& path);
    static TitleConfig parse(std::string_view text, const std::string& source_name);

    const std::string& title_id() const { return title_id_; }
    const std::vector<Currency>& currencies() const { return currencies_; }
    const Currency* currency(std::string_view code) const;
    const std::vector<Catalog>& catalogs() const { return catalogs_; }
    const Catalog* catalog(std::string_view name) const;
    std::optional<GrantLimit> grant_limit(std::string_view currency) const;
    const AccountRules& account_rules() const { return rules_; }
    std::size_t max_statistics_per_account() const { return max_statistics_; }

    bool valid_email(std::string_view email) const;
    bool valid_username(std::string_view username) const;

  private:
    std::string title_id_;
    std::vector<Currency> currencies_;
    std::vector<Catalog> catalogs_;
    std::map<std::string, GrantLimit, std::less<>> grant_limits_;
    AccountRules rules_;
    std::size_t max_statistics_ = 64;
};

}  // namespace backend
