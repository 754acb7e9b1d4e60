#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace runtime {
class TerrainRenderer;
}

namespace MAINCONTROLLER {

// Tells the terrain tile of its object, once when it first runs, which
// tiles border it (+x right, +z top) so their edges meet; an empty side
// keeps the tile's own edge there.
class TerrainNeighbors : public runtime::Component {
  public:
    runtime::Ref<runtime::TerrainRenderer> left;
    runtime::Ref<runtime::TerrainRenderer> top;
    runtime::Ref<runtime::TerrainRenderer> right;
    runtime::Ref<runtime::TerrainRenderer> bottom;

    static constexpr const char* type_name = "MAINCONTROLLER::TerrainNeighbors";
    static void describe(runtime::TypeBuilder<TerrainNeighbors>& t);

    void onStart() override;
};

}  // namespace MAINCONTROLLER
