#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"

namespace runtime {
struct Template;
}

namespace Demo {

// Every `interval` seconds a routine pings `target` with a growing strength
// and drops a copy of `marker` beside itself; after `pingCount` pings it
// asks the program to stop.
class DemoBeacon : public runtime::Component {
  public:
    runtime::Ref<runtime::GameObject> target;
    runtime::Resource<runtime::Template> marker;
    float interval = 0.5f;
    int pingCount = 4;
    bool quitWhenDone = true;

    static constexpr const char* type_name = "Demo::DemoBeacon";
    static void describe(runtime::TypeBuilder<DemoBeacon>& t);
    void onStart() override;
    runtime::Routine Broadcast();
};

}  // namespace Demo
