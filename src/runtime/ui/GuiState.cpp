/*
 * Records what is drawn during a GUI pass and decides which buttons were pressed. on_gui_begin
 * must run first: it empties the list and hands over the waiting presses; on_gui_end reports those
 * that no button took. The list itself stays readable until the next pass begins.
 */
#include "runtime/ui/GuiState.h"

#include <algorithm>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/input/InputState.h"

namespace runtime {

GuiState::GuiState(Engine& engine) : engine_(engine), input_(engine.service<InputState>()) {}

void GuiState::on_gui_begin(Engine&) {
    draws_.clear();
    pressing_ = std::move(pending_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    pending_.clear();
    // Skin and colour last for one pass only.
    skin_.reset();
    color_ = Color::white();
    in_pass_ = true;
}

void GuiState::on_gui_end(Engine&) {
    in_pass_ = false;
    for (const auto& label : pressing_)
        Log::warning("GUI: no immediate-mode button \"" + label + "\" was drawn to press");
    pressing_.clear();
}

// During a pass, only buttons drawn after this call can still take the press.
void GuiState::press(std::string label) {
    (in_pass_ ? pressing_ : pending_).push_back(std::move(label));
}

bool GuiState::pointer_released_in(const Rect& rect) const {
    // Rectangles count from the top; the input from the bottom.
    const float h = static_cast<float>(input_.screen_height());
    // On a screen 600 high, a rectangle at y 150 with height 40 becomes y 410, spanning 410 to
    // 450.
    const Rect flipped{rect.x, h - rect.y - rect.height, rect.width, rect.height};
    for (const Touch& t : input_.touches())
        if (t.phase == TouchPhase::Ended && flipped.contains(t.position)) return true;
    return input_.mouse_released(0) && flipped.contains(input_.mouse_position());
}

bool GuiState::button(const Rect& rect, std::string_view label) {
    bool pressed = pointer_released_in(rect);
    auto scripted = std::find(pressing_.begin(), pressing_.end(), label);
    if (scripted != pressing_.end()) {
        // Removes one entry, so two buttons with the same label need two presses.
        pressing_.erase(scripted);
        pressed = true;
    }
    draws_.push_back(
        {Draw::Kind::Button, rect, std::string(label), nullptr, color_, skin_, pressed});
    return pressed;
}

void GuiState::label(const Rect& rect, std::string_view text) {
    draws_.push_back({Draw::Kind::Label, rect, std::string(text), nullptr, color_, skin_, false});
}

void GuiState::box(const Rect& rect, std::string_view text) {
    draws_.push_back({Draw::Kind::Box, rect, std::string(text), nullptr, color_, skin_, false});
}

void GuiState::draw_texture(const Rect& rect, std::shared_ptr<const Texture> texture) {
    draws_.push_back({Draw::Kind::Texture, rect, {}, std::move(texture), color_, skin_, false});
}

std::vector<std::string> GuiState::button_labels() const {
    std::vector<std::string> labels;
    for (const auto& d : draws_)
        if (d.kind == Draw::Kind::Button) labels.push_back(d.text);
    return labels;
}

}  // namespace runtime
