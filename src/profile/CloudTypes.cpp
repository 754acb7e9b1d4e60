#include "profile/CloudTypes.h"

#include "profile/CloudManager.h"
#include "profile/PlayCloudManager.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_cloud_types() {
    auto& r = runtime::Registry::global();
    r.add<CloudManager>("MAINCONTROLLER::CloudManager");
    r.add<PlayCloudManager>("MAINCONTROLLER::PlayCloudManager");
}

}  // namespace MAINCONTROLLER
