// The backend's title configuration (assets/backend/title.json): currencies,
// catalogs, account rules and grant limits, with patterns that become
// regular expressions. A bad file must end in a TitleConfigError naming the
// file and the entry; a file it accepts must answer its own questions.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "backend/TitleConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto title = backend::TitleConfig::parse(text, "title.json");
        // What the service asks of a loaded title on every request.
        for (const auto& currency : title.currencies()) {
            if (title.currency(currency.code) == nullptr)
                fuzz::broken_promise("the title reader", "a listed currency cannot be found");
            (void)title.grant_limit(currency.code);
        }
        for (const auto& catalog : title.catalogs()) {
            if (title.catalog(catalog.name) == nullptr)
                fuzz::broken_promise("the title reader", "a listed catalog cannot be found");
            for (const auto& item : catalog.items) {
                if (catalog.find(item.id) == nullptr)
                    fuzz::broken_promise("the title reader", "a listed item cannot be found");
                for (const auto& price : item.prices) (void)item.price_in(price.currency);
            }
        }
        (void)title.valid_email("pilot@example.test");
        (void)title.valid_username("Ace_01");
        (void)title.valid_email(std::string(300, 'a') + "@example.test");
    } catch (const backend::TitleConfigError&) {
        // The clear refusal the reader promises.
    } catch (const std::exception& e) {
        fuzz::broken_promise("the title reader", e.what());
    }
    return 0;
}
