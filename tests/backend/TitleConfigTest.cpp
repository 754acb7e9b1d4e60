#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ServiceHarness.h"
#include "backend/TitleConfig.h"

using backend::TitleConfig;
using backend::TitleConfigError;

namespace {

TEST(TitleConfigTest, ShippedTitleHoldsWhatTheGameRelies) {
    TitleConfig t = TitleConfig::load_file(backend_test::shipped_title_path());
    EXPECT_EQ(t.title_id(), "skyduel");
    for (const char* code : {"CO", "RU", "MT"}) EXPECT_NE(t.currency(code), nullptr) << code;

    const char* names[] = {"aircraft", "canon", "missile", "agm",    "color",
                           "flag",     "wing",  "armor",   "reactor"};
    ASSERT_EQ(t.catalogs().size(), 9u);
    for (const char* name : names) {
        const TitleConfig::Catalog* c = t.catalog(name);
        ASSERT_NE(c, nullptr) << name;
        for (const auto& item : c->items) {
            EXPECT_EQ(item.display_name, item.id) << name;
            EXPECT_FALSE(item.prices.empty()) << item.id;
        }
    }
    EXPECT_EQ(t.catalog("aircraft")->items.size(), 9u);
    EXPECT_GE(t.catalog("color")->items.size(), 10u);
    EXPECT_GE(t.catalog("flag")->items.size(), 10u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(t.catalog("aircraft")->items[i].id, "Aircraft" + std::to_string(i));

    const std::pair<const char*, const char*> starters[] = {
        {"aircraft", "Aircraft0"}, {"agm", "agm0"},         {"canon", "canon0"},
        {"flag", "flag0"},         {"missile", "missile0"}, {"color", "color0"}};
    for (auto [catalog, id] : starters) {
        const auto* item = t.catalog(catalog)->find(id);
        ASSERT_NE(item, nullptr) << id;
        ASSERT_NE(item->price_in("MT"), nullptr) << id;
        EXPECT_EQ(item->price_in("MT")->amount, 0) << id;
        EXPECT_EQ(item->prices.front().currency, "MT") << id;
    }
    // The equipment shop always pays in rubies.
    for (const char* name : {"canon", "missile", "agm", "wing", "armor", "reactor"}) {
        for (const auto& item : t.catalog(name)->items)
            EXPECT_NE(item.price_in("RU"), nullptr) << item.id;
    }
    // The hangar shows aircraft 0-2 and paint 0-2 in coins, the rest in rubies.
    for (const char* name : {"aircraft", "color", "flag"}) {
        const auto& items = t.catalog(name)->items;
        for (std::size_t i = 1; i < items.size(); ++i)
            EXPECT_EQ(items[i].prices.front().currency, i < 3 ? "CO" : "RU") << items[i].id;
    }
    ASSERT_TRUE(t.grant_limit("CO").has_value());
    ASSERT_TRUE(t.grant_limit("RU").has_value());
    EXPECT_FALSE(t.grant_limit("MT").has_value());
}

TEST(TitleConfigTest, BrokenTitlesAreRefusedWithTheEntryNamed) {
    nlohmann::json good = {
        {"title_id", "t"},
        {"currencies", {{{"code", "CO"}, {"starting_balance", 10}}}},
        {"catalogs", {{{"name", "c"}, {"items", {{{"id", "a"}, {"prices", {{"CO", 1}}}}}}}}}};
    ASSERT_NO_THROW(TitleConfig::parse(good.dump(), "good.json"));

    struct Case {
        std::function<void(nlohmann::json&)> damage;
        const char* expected;
    };
    const Case cases[] = {
        {[](auto& j) { j["catalogs"][0]["items"][0]["prices"] = nlohmann::json::object(); },
         "needs at least one price"},
        {[](auto& j) {
             j["catalogs"][0]["items"][0]["prices"] = {{"XX", 1}};
         },
         "unknown currency \"XX\""},
        {[](auto& j) { j["catalogs"][0]["items"].push_back(j["catalogs"][0]["items"][0]); },
         "listed twice"},
        {[](auto& j) { j["catalogs"][0]["items"][0]["prices"]["CO"] = -1; },
         "between 0 and 2147483647"},
        {[](auto& j) { j.erase("title_id"); }, "missing \"title_id\""},
        {[](auto& j) {
             j["currency_grants"] = {{"CO", {{"per_request", 10}, {"per_day", 5}}}};
         },
         "per_request is above per_day"},
        {[](auto& j) {
             j["account_rules"] = {{"username_pattern", "("}};
         },
         "bad pattern"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = good;
        c.damage(j);
        try {
            TitleConfig::parse(j.dump(), "bad.json");
            ADD_FAILURE() << "accepted: " << j.dump();
        } catch (const TitleConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos);
        }
    }
    EXPECT_THROW(TitleConfig::parse("{oops", "x.json"), TitleConfigError);
}

}  // namespace
