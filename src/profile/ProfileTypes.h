#pragma once

namespace runtime {
class Registry;
}

namespace MAINCONTROLLER {
// Registers the profile holder and the profile's records with `r`.
void register_profile_types(runtime::Registry& r);
}  // namespace MAINCONTROLLER
