/*
 * Adds the four demo components to the registry it is given, DemoScript from its separate
 * namespace included.
 */
#include "demo/DemoTypes.h"

#include "demo/DemoBeacon.h"
#include "demo/DemoReceiver.h"
#include "demo/DemoScript.h"
#include "demo/DemoSpinner.h"
#include "runtime/Registry.h"

namespace Demo {

void register_demo_types(runtime::Registry& r) {
    r.add<DemoSpinner>();
    r.add<DemoReceiver>();
    r.add<DemoBeacon>();
    r.add<Stratoform::DemoScript>();
}

}  // namespace Demo
