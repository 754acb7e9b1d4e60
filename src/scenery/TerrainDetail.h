#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The drawing distances and levels of detail chosen for one terrain tile,
// applied to the terrain of its own object once, when it first runs; the
// tile keeps them afterwards whatever this component's fields become.
class TerrainDetail : public runtime::Component {
  public:
    int heightmapMaximumLOD = 0;
    float heightmapPixelError = 5.0f;
    float basemapDistance = 5000.0f;
    bool castShadows = false;
    bool draw = true;
    float treeDistance = 20000.0f;
    float detailObjectDistance = 250.0f;
    float detailObjectDensity = 1.0f;
    float treeBillboardDistance = 200.0f;
    float treeCrossFadeLength = 50.0f;
    int treeMaximumFullLODCount = 50;

    static constexpr const char* type_name = "MAINCONTROLLER::TerrainDetail";
    static void describe(runtime::TypeBuilder<TerrainDetail>& t);

    void onStart() override;
};

}  // namespace MAINCONTROLLER
