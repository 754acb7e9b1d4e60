#pragma once

namespace MAINCONTROLLER {

// Registers the cloud manager and its diagnostics component.
void register_cloud_types();

}  // namespace MAINCONTROLLER
