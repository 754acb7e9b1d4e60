/*
 * Static front for the immediate-mode GUI: it holds no state and passes each call to the GuiState
 * service of the current engine.
 */
#include "runtime/ui/Gui.h"

#include "runtime/Engine.h"
#include "runtime/ui/GuiState.h"

namespace runtime {

namespace {
// Looked up on each call, so no reference is kept to an engine that may be replaced.
GuiState& gui() {
    return Engine::current().service<GuiState>();
}
}  // namespace

bool Gui::button(const Rect& rect, std::string_view label) {
    return gui().button(rect, label);
}
void Gui::label(const Rect& rect, std::string_view text) {
    gui().label(rect, text);
}
void Gui::box(const Rect& rect, std::string_view text) {
    gui().box(rect, text);
}
void Gui::draw_texture(const Rect& rect, const Resource<Texture>& texture) {
    gui().draw_texture(rect, texture.shared());
}
void Gui::set_skin(const Resource<GuiSkin>& skin) {
    gui().set_skin(skin.shared());
}
void Gui::set_color(const Color& color) {
    gui().set_color(color);
}

}  // namespace runtime
