#pragma once

#include <imgui.h>

#include <vector>

#include "runtime/Ref.h"
#include "runtime/services/MarkerService.h"

namespace runtime {
class Engine;
}

namespace render {

class TextureCache;
class UiDrawer;

// Draws the target markers of the scene's marker service for the main
// camera: the kind's sprite (or corner brackets) over a visible target with
// its distance, and the kind's arrow (or a pointed wedge) at the screen's
// edge towards one that is not, each in its kind's colour.
class MarkerDrawer {
  public:
    void draw(runtime::Engine& engine, ImDrawList& list, UiDrawer& ui, TextureCache& textures);
    static std::string distance_label(float metres);

  private:
    runtime::Ref<runtime::MarkerService> service_;
    std::uint64_t next_search_ = 0;
    std::vector<ImVec4> labels_;  // distance labels drawn this pass (reused)
};

}  // namespace render
