#pragma once

#include <imgui.h>

namespace runtime {
class Engine;
}

namespace render {

class ImGuiLayer;
class TextureCache;
class UiDrawer;

// Draws what the components' immediate-mode GUI hooks asked for this frame
// (labels, buttons, boxes, textures), in their skin's colours and font.
class GuiDrawer {
  public:
    // The pictures (in battle the gun sight and the lock-on marks, which mark
    // the view) go beneath the interface; the controls above it.
    enum class Layer { Pictures, Controls };

    GuiDrawer(ImGuiLayer& imgui, TextureCache& textures, UiDrawer& ui)
        : imgui_(imgui), textures_(textures), ui_(ui) {}

    void draw(runtime::Engine& engine, ImDrawList& list, Layer layer);

  private:
    ImGuiLayer& imgui_;
    TextureCache& textures_;
    UiDrawer& ui_;
};

}  // namespace render
