#pragma once

namespace runtime {
class Scene;
}

namespace MAINCONTROLLER {

// The battle mode a scene plays, from the stored "mode". A scene that
// carries a mission plays mode 3 (it has no other mode managers); mode 3 on
// a scene without one, or a stored value outside 0 to 3, would be an empty
// battle: it is reported and played as mode 0, wave survival.
int PlayedMode(const runtime::Scene& scene, int stored);

}  // namespace MAINCONTROLLER
