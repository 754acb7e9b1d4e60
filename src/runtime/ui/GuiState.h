#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/EngineSystem.h"
#include "runtime/math/Color.h"
#include "runtime/math/Rect.h"
#include "runtime/ui/GuiSkin.h"
#include "runtime/ui/Texture.h"

namespace runtime {

class Engine;
class InputState;

// The immediate-mode GUI of an engine (engine.service<GuiState>()): what
// components draw in their onGUI hooks this frame, kept as a list the
// window draws and tests read, and which of the buttons drawn were pressed.
// Rectangles are in pixels from the screen's top-left corner (y down).
//
// A button reports a press in the frame a finger lifts (or the left mouse
// button is released) inside it, or when press() named its label for this
// frame's pass.
class GuiState : public EngineSystem {
  public:
    struct Draw {
        enum class Kind { Label, Button, Box, Texture };
        Kind kind;
        Rect rect;
        std::string text;
        std::shared_ptr<const Texture> texture;
        Color color;
        std::shared_ptr<const GuiSkin> skin;
        bool pressed = false;
    };

    explicit GuiState(Engine& engine);

    /* DRAWING (from onGUI hooks) */
    bool button(const Rect& rect, std::string_view label);
    void label(const Rect& rect, std::string_view text);
    void box(const Rect& rect, std::string_view text = {});
    void draw_texture(const Rect& rect, std::shared_ptr<const Texture> texture);
    void set_skin(std::shared_ptr<const GuiSkin> skin) { skin_ = std::move(skin); }
    const std::shared_ptr<const GuiSkin>& skin() const { return skin_; }
    void set_color(const Color& color) { color_ = color; }
    const Color& color() const { return color_; }

    /* SCRIPTS AND TESTS */
    // The button with exactly this label in the next GUI pass reports a
    // press (this frame's, when called before it). An unmatched press is
    // dropped after that pass with a warning.
    void press(std::string label);
    // What the last finished pass (or the pass under way) drew.
    const std::vector<Draw>& draws() const { return draws_; }
    std::vector<std::string> button_labels() const;

    void on_gui_begin(Engine& engine) override;
    void on_gui_end(Engine& engine) override;

  private:
    bool pointer_released_in(const Rect& rect) const;

    Engine& engine_;
    InputState& input_;
    std::vector<Draw> draws_;
    std::vector<std::string> pending_;   // for the next pass
    std::vector<std::string> pressing_;  // for the pass under way
    std::shared_ptr<const GuiSkin> skin_;
    Color color_ = Color::white();
    bool in_pass_ = false;
};

}  // namespace runtime
