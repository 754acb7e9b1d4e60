#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace runtime {

class MarkerService;

// Shows a target marker of `kind` for its object while the object is active:
// a data-only way to mark scenery targets and waypoints. Uses `service`, or
// the marker service on the scene object "RadarManager", or the first one in
// the scene.
class MarkerTag : public Component {
  public:
    int kind = 0;
    Ref<MarkerService> service;

    static constexpr const char* type_name = "Graphics::MarkerTag";
    static void describe(TypeBuilder<MarkerTag>& t);

    void onStart() override;
    void onEnable() override;
    void onDisable() override;

  private:
    MarkerService* find_service();
    bool started_ = false;
};

}  // namespace runtime
