#include "flight/SpawnerTypes.h"

#include "runtime/Registry.h"

namespace Stratoform {

void register_spawner_types() {
    [[maybe_unused]] auto& r = runtime::Registry::global();
}

}  // namespace Stratoform
