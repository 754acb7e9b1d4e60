/*
 * Makes the cloud profile's records and components known to the global registry under their
 * qualified names.
 */
#include "profile/CloudTypes.h"

#include "profile/CloudAccountPanel.h"
#include "profile/CloudManager.h"
#include "profile/CurrencyChange.h"
#include "profile/PlayCloudManager.h"
#include "profile/PurchaseOrder.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_cloud_types() {
    auto& r = runtime::Registry::global();
    // Records passed as a single argument go through add_value, components through add;
    // CurrencyChange and CloudManager repeat their type_name here.
    r.add_value<PurchaseOrder>("MAINCONTROLLER::PurchaseOrder");
    r.add_value<CurrencyChange>("MAINCONTROLLER::CurrencyChange");
    r.add<CloudManager>("MAINCONTROLLER::CloudManager");
    r.add<PlayCloudManager>("MAINCONTROLLER::PlayCloudManager");
    r.add<CloudAccountPanel>("MAINCONTROLLER::CloudAccountPanel");
}

}  // namespace MAINCONTROLLER
