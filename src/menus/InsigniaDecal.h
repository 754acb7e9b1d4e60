#pragma once

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

// The insignia surface of a hangar aircraft: square decals on both sides of
// the tail fin (of each fin of a twin tail) of the procedural jet `model`,
// sized to the fin and drawn with this object's own MeshRenderer material,
// whose main texture is the insignia. Placed when the object first shows.
class InsigniaDecal : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::InsigniaDecal";
    // The jet; the sibling "Model" when unset.
    runtime::Ref<runtime::GameObject> model;
    // Where the decal sits: fraction of the fin's height from its root.
    float height = 0.45f;
    // Decal side over the largest square that fits on the fin there.
    float fill = 0.9f;

    static void describe(runtime::TypeBuilder<InsigniaDecal>& t);

    void onCreate() override;
    // Lays the decals on the model's fin; a model that is no jet gets none
    // (said in the log).
    void place();
};

}  // namespace MAINCONTROLLER
