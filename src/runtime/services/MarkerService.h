#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/Transform.h"
#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"
#include "runtime/ui/Sprite.h"

namespace runtime {

class Camera;

// How one kind of target marker looks: the sprite over a visible target,
// the arrow at the screen edge for one that is not, their tint and size.
struct MarkerKind {
    std::string name;
    Resource<Sprite> sprite;
    Resource<Sprite> arrow;
    Color color = Color::white();
    float size = 32.0f;  // pixels
    bool showOnScreen = true;
    bool showOffScreen = true;

    static constexpr const char* type_name = "Services::MarkerKind";
    static void describe(ValueTypeBuilder<MarkerKind>& t);
};

// The target-marker service of a battle scene (on the object "RadarManager"):
// scene objects registered with a marker kind get a marker on screen, or an
// arrow at the edge while they are off screen. One marker per target; the
// marker of a destroyed target goes with it.
class MarkerService : public Component {
  public:
    std::vector<MarkerKind> indicators;

    struct Marker {
        Ref<Transform> target;
        int kind;
    };
    // Where a marker is drawn this frame.
    struct Placement {
        Transform* target;
        int kind;
        bool on_screen;
        // Pixels: the target's screen point, or the point on the screen's
        // edge (inset by the margin) towards it.
        Vector2 screen_position;
        // Direction from the screen centre towards the target, degrees
        // anticlockwise from the right.
        float arrow_angle;
        float distance;  // from the camera, world units
    };

    static constexpr const char* type_name = "Services::MarkerService";
    static void describe(TypeBuilder<MarkerService>& t);

    // Starts showing a marker of kind `indicatorID` for `target`; a target
    // that already has one keeps exactly one (of the new kind). A kind
    // outside `indicators` is refused with a warning.
    void AddIndicator(Transform& target, int indicatorID);
    // Stops showing the target's marker; harmless when it has none.
    void RemoveIndicator(Transform& target);

    bool has_marker(const Transform& target) const;
    // The target's marker kind, or -1.
    int kind_of(const Transform& target) const;
    // The markers of live targets, in the order they were added.
    std::vector<Marker> markers() const;
    std::size_t marker_count() const { return markers().size(); }
    std::vector<Placement> placements(const Camera& camera, float edge_margin = 32.0f) const;

  private:
    std::vector<Marker> markers_;
};

}  // namespace runtime
