#pragma once

#include <string>

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Demo {

// Counts the "Ping" messages it receives and records each in the event log.
class DemoReceiver : public runtime::Component {
  public:
    int pings = 0;
    int totalStrength = 0;

    static constexpr const char* type_name = "Demo::DemoReceiver";
    static void describe(runtime::TypeBuilder<DemoReceiver>& t);
    void Ping();
    void Ping(int strength);
};

}  // namespace Demo
