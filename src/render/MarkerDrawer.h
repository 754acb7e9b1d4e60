#pragma once

#include <imgui.h>

#include <string>
#include <vector>

#include "render/MarkerLayout.h"
#include "runtime/Ref.h"
#include "runtime/services/MarkerService.h"
#include "runtime/ui/EventSystem.h"

namespace runtime {
class Engine;
}

namespace render {

class TextureCache;
class UiDrawer;

// Draws the target markers of the scene's marker service for the main
// camera: the kind's sprite (or corner brackets) over a visible target with
// its distance, and the kind's arrow (or a pointed wedge) at the screen's
// edge towards one that is not, each in its kind's colour. Arrows keep clear
// of the interface's controls; labels never overlap: the nearest target's
// is written in full, the others shorten or stack below it.
class MarkerDrawer {
  public:
    // The sprites and arrows; the labels wait for draw_labels().
    void draw(runtime::Engine& engine, ImDrawList& list, UiDrawer& ui, TextureCache& textures);
    // The distance labels, drawn after whatever else marks the view (the
    // gun sight) so that nothing hides them.
    void draw_labels(ImDrawList& list);

    static std::string distance_label(float metres);
    // The same distance in fewer characters ("1.4k", "974").
    static std::string short_distance_label(float metres);

  private:
    struct Label {
        std::string text;
        ImVec2 at;
        ImU32 color;
    };
    void collect_keep_out(runtime::Engine& engine, UiDrawer& ui);

    runtime::Ref<runtime::MarkerService> service_;
    std::uint64_t next_search_ = 0;
    MarkerLayout layout_;
    std::vector<Label> labels_;  // this frame's, drawn by draw_labels()
    std::vector<ScreenBox> keep_out_;
    std::vector<runtime::EventSystem::DrawItem> items_;
};

}  // namespace render
