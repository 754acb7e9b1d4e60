#pragma once

#include <cstdint>
#include <string>

#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// A purchase with game currency as one record, so that a button or a script
// can ask the cloud manager for it by name: {"ItemId": "canon1", "catalog":
// "canon", "currency": "RU", "price": 15, "getinventory": true}.
struct PurchaseOrder {
    std::string ItemId;
    std::string catalog;
    std::string currency;
    std::uint32_t price = 0;
    bool getinventory = true;

    static constexpr const char* type_name = "MAINCONTROLLER::PurchaseOrder";
    static void describe(runtime::ValueTypeBuilder<PurchaseOrder>& t) {
        t.field("ItemId", &PurchaseOrder::ItemId);
        t.field("catalog", &PurchaseOrder::catalog);
        t.field("currency", &PurchaseOrder::currency);
        t.field("price", &PurchaseOrder::price);
        t.field("getinventory", &PurchaseOrder::getinventory);
    }
};

}  // namespace MAINCONTROLLER
