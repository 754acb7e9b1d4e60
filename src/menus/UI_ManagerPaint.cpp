// The screen manager's paint shop: trying a body colour on the aircraft shown,
// applying or buying it, undoing a try, and the stored paint of every
// aircraft when the hangar opens.
#include "menus/UI_Manager.h"
#include "profile/CloudManager.h"
#include "profile/StoredKeys.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/graphics/MeshRenderer.h"

namespace MAINCONTROLLER {

using runtime::Log;

namespace {

// Paint with an index below this is priced in coins.
constexpr int kFirstRubyPaint = 3;
// Swatch backgrounds: the colour tried, the others.
constexpr runtime::Color kTried{0.18f, 0.44f, 0.66f, 0.95f};
constexpr runtime::Color kSwatch{0.04f, 0.08f, 0.125f, 0.9f};

std::string grouped_price(std::uint32_t value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

const std::vector<PlayerData>* colours() {
    if (!CloudManager::CM || !CloudManager::CM->profile_loaded()) return nullptr;
    return &CloudManager::CM->serverLoadedData.colordata;
}

}  // namespace

runtime::Material* UI_Manager::body_material(int a) {
    if (a < 0 || a >= static_cast<int>(menuAircrafts.size())) return nullptr;
    runtime::GameObject* model = menuAircrafts[static_cast<std::size_t>(a)].aircraft.get();
    if (!model) return nullptr;
    runtime::GameObject* body = model->find_child("Model");
    auto* renderer = (body ? body : model)->get_component<runtime::MeshRenderer>();
    // The hangar model's own copy: the battle jets that share the material
    // keep their paint.
    return renderer ? &renderer->instance_material() : nullptr;
}

void UI_Manager::SelectColor(int c) {
    if (c < 0 || c >= static_cast<int>(bodyColors.size())) {
        Log::error("No colour " + std::to_string(c) + " in the paint shop");
        return;
    }
    inappchoice = c < kFirstRubyPaint ? "Currency" : "Ruby";
    runtime::Material* material = body_material(aircraftIndex);
    if (!material) return;
    selectedColorID = c;
    if (!lastColTex_.kept) {
        lastColTex_ = {true, material->main_texture_path(), material->main_texture()};
    }
    const std::vector<PlayerData>* list = colours();
    bodyColPrice = list && !ServerLoadedData::owns(*list, c) && c < static_cast<int>(list->size())
                       ? static_cast<int>((*list)[static_cast<std::size_t>(c)].price)
                       : 0;
    if (const auto* texture = bodyColors[static_cast<std::size_t>(c)].texture_for(aircraftIndex))
        material->set_main_texture(*texture);
    UpdateUI();
}

void UI_Manager::ApplyColorCustomization(int bodyCol, int a) {
    if (a < 0 || a >= static_cast<int>(menuAircrafts.size()) || bodyCol < 0 ||
        bodyCol >= static_cast<int>(bodyColors.size()))
        return;
    Stored::set_int(keys::CurrentBodyColor(menuAircrafts[static_cast<std::size_t>(a)].name),
                    bodyCol);
    if (runtime::Material* material = body_material(a)) {
        if (const auto* texture = bodyColors[static_cast<std::size_t>(bodyCol)].texture_for(a))
            material->set_main_texture(*texture);
    }
    lastColTex_ = {};
}

void UI_Manager::ApplyCustomizationChanges() {
    if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, aircraftIndex);
    Back();
}

void UI_Manager::RevertCustomizationChanges() {
    if (lastColTex_.kept) {
        if (runtime::Material* material = body_material(aircraftIndex)) {
            if (lastColTex_.image) {
                material->set_main_texture(lastColTex_.path, lastColTex_.image);
            } else {
                material->clear_main_texture();
            }
        }
    }
    selectedColorID = -1;
    lastColTex_ = {};
    incartCr = bodyColPrice = 0;
}

void UI_Manager::LoadCustomizations() {
    for (int i = 0; i < static_cast<int>(menuAircrafts.size()); ++i) {
        const std::string key =
            keys::CurrentBodyColor(menuAircrafts[static_cast<std::size_t>(i)].name);
        if (!Stored::has(key)) continue;
        const int paint = Stored::get_int(key, 0);
        if (paint >= static_cast<int>(bodyColors.size())) {
            Log::warning("The stored paint " + std::to_string(paint) + " of " +
                         menuAircrafts[static_cast<std::size_t>(i)].name +
                         " is not in the paint shop; its own paint is kept");
            continue;
        }
        ApplyColorCustomization(paint, i);
    }
}

void UI_Manager::update_paint_screen() {
    incartCr = bodyColPrice;
    if (itemPrice) itemPrice->set_text("");
    const std::vector<PlayerData>* list = colours();
    for (std::size_t i = 0; i < bodyColors.size(); ++i) {
        const bool owned = list && ServerLoadedData::owns(*list, static_cast<int>(i));
        if (bodyColors[i].priceText && list && i < list->size())
            bodyColors[i].priceText->set_text(owned ? "" : grouped_price((*list)[i].price));
        if (i < colorcoin.size() && colorcoin[i]) colorcoin[i]->set_active(!owned);
        // The colour being tried stands out from the others.
        runtime::GameObject* slot =
            bodyColors[i].priceText ? bodyColors[i].priceText->game_object().parent() : nullptr;
        if (auto* back = slot ? slot->get_component<runtime::Image>() : nullptr)
            back->color = static_cast<int>(i) == selectedColorID ? kTried : kSwatch;
    }
    if (apply) apply->game_object().set_active(incartCr <= 0 && selectedColorID >= 0);
    if (buy) buy->game_object().set_active(incartCr > 0 && !purchase_pending_);
}

}  // namespace MAINCONTROLLER
