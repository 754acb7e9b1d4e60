/*
 * Paints the immediate-mode GUI requests held by GuiState into an ImGui draw list, one layer per
 * call. Textures form the Pictures layer; labels, boxes and buttons form the Controls layer, so a
 * frame needs one call for each to show everything. Shapes go straight into the list with top-down
 * corners, while text goes through UiDrawer with a bottom-up rectangle.
 */
#include "render/GuiDrawer.h"

#include <epoxy/gl.h>

#include "render/ImGuiLayer.h"
#include "render/TextureCache.h"
#include "render/UiDrawer.h"
#include "runtime/Engine.h"
#include "runtime/input/InputState.h"
#include "runtime/ui/GuiState.h"

namespace render {

using runtime::Color;
using runtime::Rect;

void GuiDrawer::draw(runtime::Engine& engine, ImDrawList& list, Layer layer) {
    auto* gui = engine.find_service<runtime::GuiState>();
    if (!gui) return;
    auto* input = engine.find_service<runtime::InputState>();
    // Without an InputState the flip below assumes a screen 720 pixels high.
    const float screen_h = input ? static_cast<float>(input->screen_height()) : 720.0f;
    const runtime::GuiSkin fallback;
    for (const auto& d : gui->draws()) {
        const bool picture = d.kind == runtime::GuiState::Draw::Kind::Texture;
        if (picture != (layer == Layer::Pictures)) continue;
        const runtime::GuiSkin& skin = d.skin ? *d.skin : fallback;
        ImFont* font = imgui_.font(skin.font, "Regular");
        // The pass's rectangles count y from the top, as ImGui does; the
        // text helper takes bottom-up rectangles.
        ImVec2 a{d.rect.x, d.rect.y}, b{d.rect.x + d.rect.width, d.rect.y + d.rect.height};
        // On a 720-high screen, a top-down y of 20 with height 30 gives a bottom edge at 720 - 20
        // - 30 = 670.
        Rect up{d.rect.x, screen_h - d.rect.y - d.rect.height, d.rect.width, d.rect.height};
        const float size = static_cast<float>(skin.fontSize > 0 ? skin.fontSize : 14);
        const Color text = skin.textColor * d.color;
        switch (d.kind) {
            case runtime::GuiState::Draw::Kind::Label:
                ui_.text_in_rect(list, d.text, font, size, up, 0, 1.0f, text);
                break;
            case runtime::GuiState::Draw::Kind::Box:
                list.AddRectFilled(a, b, UiDrawer::color(skin.boxColor * d.color), 3.0f);
                ui_.text_in_rect(list, d.text, font, size, up, 1, 1.0f, text);
                break;
            case runtime::GuiState::Draw::Kind::Button: {
                Color fill = skin.buttonColor * d.color;
                // Brightens the three colour channels by 30% and leaves alpha alone, so a faded
                // button stays equally faded while pressed.
                if (d.pressed) fill = fill * Color{1.3f, 1.3f, 1.3f, 1.0f};
                list.AddRectFilled(a, b, UiDrawer::color(fill), 4.0f);
                list.AddRect(a, b, UiDrawer::color({1.0f, 1.0f, 1.0f, 0.25f * d.color.a}), 4.0f);
                ui_.text_in_rect(list, d.text, font, size, up, 4, 1.0f, text, false);
                break;
            }
            case runtime::GuiState::Draw::Kind::Texture:
                if (d.texture) {
                    // The aliasing pointer refers to the image inside the texture but shares
                    // ownership of the whole texture, so holding it keeps both alive without
                    // copying pixels.
                    GLuint t = textures_.get(
                        std::shared_ptr<const runtime::PixelImage>(d.texture, &d.texture->image));
                    // A zero name draws nothing. The v coordinate runs from 1 at the top edge to 0
                    // at the bottom, which flips the picture vertically.
                    if (t)
                        list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(t)),
                                      a, b, {0, 1}, {1, 0}, UiDrawer::color(d.color));
                }
                break;
        }
    }
}

}  // namespace render
