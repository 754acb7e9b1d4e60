#pragma once

namespace MAINCONTROLLER {

// Registers the cloud manager, its diagnostics and the account panel.
void register_cloud_types();

}  // namespace MAINCONTROLLER
