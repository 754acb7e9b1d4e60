#pragma once

#include <cstdint>
#include <string>

#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// An amount of one currency as one record, for the currency operations called
// by name: {"currency": "CO", "amount": 250}.
struct CurrencyChange {
    std::string currency;
    std::int32_t amount = 0;

    static constexpr const char* type_name = "MAINCONTROLLER::CurrencyChange";
    static void describe(runtime::ValueTypeBuilder<CurrencyChange>& t) {
        t.field("currency", &CurrencyChange::currency);
        t.field("amount", &CurrencyChange::amount);
    }
};

}  // namespace MAINCONTROLLER
