#include "modes/ModesTypes.h"

#include "modes/onevsone_manager.h"
#include "modes/twovstwo_manager.h"
#include "modes/wave_manager.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_modes_types(runtime::Registry& r) {
    r.add<wave_manager>();
    r.add<onevsone_manager>();
    r.add<twovstwo_manager>();
}

}  // namespace MAINCONTROLLER
