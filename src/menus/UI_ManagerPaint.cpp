// The screen manager's paint shop: trying a body colour or an insignia on the
// aircraft shown, applying or buying it, undoing a try, the colour and
// insignia pages, and the stored paint of every aircraft when the hangar opens.
#include "menus/LangageManager.h"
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
// Swatch backgrounds: the item tried, the others.
constexpr runtime::Color kTried{0.18f, 0.44f, 0.66f, 0.95f};
constexpr runtime::Color kSwatch{0.04f, 0.08f, 0.125f, 0.9f};

// Commas go in from the right, so each insertion leaves the positions still to come unchanged. For
// 1234567 the loop starts at 7 - 3 = 4, giving "1234,567", then at 1 gives "1,234,567", and stops
// at -2. A number of three digits or fewer never enters the loop.
std::string grouped_price(std::uint32_t value) {
    std::string digits = std::to_string(value);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

// Null until a profile has loaded, and every user in this file tests for that. The pointer looks
// straight into the CloudManager's data, so it is fetched anew for each use and not kept.
const std::vector<PlayerData>* colours() {
    if (!CloudManager::CM || !CloudManager::CM->profile_loaded()) return nullptr;
    return &CloudManager::CM->serverLoadedData.colordata;
}

const std::vector<PlayerData>* insignia() {
    if (!CloudManager::CM || !CloudManager::CM->profile_loaded()) return nullptr;
    return &CloudManager::CM->serverLoadedData.flagdata;
}

// The price of item `i` of `list` while it is not owned, else 0.
int price_of(const std::vector<PlayerData>* list, int i) {
    // Zero covers three cases: no list yet, an item already owned, and an index past the end of
    // the catalogue. A try therefore adds to the cart only when there is a listed price still to
    // be paid.
    return list && !ServerLoadedData::owns(*list, i) && i < static_cast<int>(list->size())
               ? static_cast<int>((*list)[static_cast<std::size_t>(i)].price)
               : 0;
}

// Null in, or an object without a MeshRenderer, gives null out; callers pass the result of
// find_child() straight in and test only the final pointer.
runtime::Material* own_material(runtime::GameObject* object) {
    auto* renderer = object ? object->get_component<runtime::MeshRenderer>() : nullptr;
    // The hangar model's own copy: other models that share the material keep theirs.
    return renderer ? &renderer->instance_material() : nullptr;
}

void set_tab(const runtime::Ref<runtime::GameObject>& tab,
             const runtime::Resource<runtime::Sprite>& sprite) {
    if (auto* image = tab ? tab->get_component<runtime::Image>() : nullptr) image->sprite = sprite;
}

}  // namespace

// The body is the child called "Model" when there is one, else the root object itself. Null means
// a bad index, no model or no renderer, and callers then leave the paint alone.
runtime::Material* UI_Manager::body_material(int a) {
    if (a < 0 || a >= static_cast<int>(menuAircrafts.size())) return nullptr;
    runtime::GameObject* model = menuAircrafts[static_cast<std::size_t>(a)].aircraft.get();
    if (!model) return nullptr;
    runtime::GameObject* body = model->find_child("Model");
    return own_material(body ? body : model);
}

// Unlike body_material() there is no fall back to the root: an aircraft without an "Insignia"
// child gives null, so an insignia texture can't land on the body.
runtime::Material* UI_Manager::aircraft_rims(int a) {
    if (a < 0 || a >= static_cast<int>(menuAircrafts.size())) return nullptr;
    runtime::GameObject* model = menuAircrafts[static_cast<std::size_t>(a)].aircraft.get();
    return model ? own_material(model->find_child("Insignia")) : nullptr;
}

// Tries a colour on the aircraft shown without storing anything. ApplyColorCustomization() makes
// it last; RevertCustomizationChanges() takes it back.
void UI_Manager::SelectColor(int c) {
    if (c < 0 || c >= static_cast<int>(bodyColors.size())) {
        Log::error("No colour " + std::to_string(c) + " in the paint shop");
        return;
    }
    // Names the balance that Buy() compares with the cart: colour 2 is paid in "Currency", colour
    // 3 in "Ruby".
    inappchoice = c < kFirstRubyPaint ? "Currency" : "Ruby";
    runtime::Material* material = body_material(aircraftIndex);
    if (!material) return;
    selectedColorID = c;
    // Only the first try keeps the old texture. Trying colour 1 and then colour 4 must still
    // revert to the paint from before colour 1; without this test the second try would keep colour
    // 1 instead.
    if (!lastColTex_.kept) {
        lastColTex_ = {true, material->main_texture_path(), material->main_texture()};
    }
    bodyColPrice = price_of(colours(), c);
    // With no texture of this colour for the aircraft shown, the material keeps what it has,
    // though the colour still counts as selected.
    if (const auto* texture = bodyColors[static_cast<std::size_t>(c)].texture_for(aircraftIndex))
        material->set_main_texture(*texture);
    UpdateUI();
}

// The insignia counterpart of SelectColor(), with its own selection, price and kept texture, so
// one kind of try can be undone without disturbing the record of the other.
void UI_Manager::SelectRim(int r) {
    if (r < 0 || r >= static_cast<int>(rims.size())) {
        Log::error("No insignia " + std::to_string(r) + " in the paint shop");
        return;
    }
    inappchoice = r < kFirstRubyPaint ? "Currency" : "Ruby";
    runtime::Material* material = aircraft_rims(aircraftIndex);
    if (!material) return;
    selectedRimID = r;
    if (!lastRimTex_.kept) {
        lastRimTex_ = {true, material->main_texture_path(), material->main_texture()};
    }
    rimPrice = price_of(insignia(), r);
    if (const auto* texture = rims[static_cast<std::size_t>(r)].texture_for(aircraftIndex))
        material->set_main_texture(*texture);
    UpdateUI();
}

// Stores the colour under the aircraft's name and paints the model. The choice is stored even when
// the model has no material to paint. An index out of range changes nothing.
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
    // Dropping the kept texture makes the new paint final: a later RevertCustomizationChanges()
    // finds nothing to restore and leaves it on.
    lastColTex_ = {};
}

void UI_Manager::ApplyRimCustomization(int rimIndex, int a) {
    if (a < 0 || a >= static_cast<int>(menuAircrafts.size()) || rimIndex < 0 ||
        rimIndex >= static_cast<int>(rims.size()))
        return;
    Stored::set_int(keys::CurrentRim(menuAircrafts[static_cast<std::size_t>(a)].name), rimIndex);
    if (runtime::Material* material = aircraft_rims(a)) {
        if (const auto* texture = rims[static_cast<std::size_t>(rimIndex)].texture_for(a))
            material->set_main_texture(*texture);
    }
    lastRimTex_ = {};
}

// An ID of -1 means nothing of that kind is tried, so its stored choice stays as it was. Both are
// applied before Back() leaves the screen, while the selection and aircraftIndex still belong
// together.
void UI_Manager::ApplyCustomizationChanges() {
    if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, aircraftIndex);
    if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, aircraftIndex);
    Back();
}

// Call this while aircraftIndex still points to the aircraft the try was made on, since the kept
// textures are put back on that one. With nothing tried it merely resets the selection and prices,
// so it may be called freely. It doesn't redraw; callers follow it with UpdateUI().
void UI_Manager::RevertCustomizationChanges() {
    auto restore = [](KeptTexture& kept, runtime::Material* material) {
        if (!kept.kept || !material) return;
        // A material can have had no texture of its own before the try. That is kept as a record
        // without an image, and is restored by clearing the texture.
        if (kept.image) {
            material->set_main_texture(kept.path, kept.image);
        } else {
            material->clear_main_texture();
        }
    };
    restore(lastColTex_, body_material(aircraftIndex));
    restore(lastRimTex_, aircraft_rims(aircraftIndex));
    selectedColorID = selectedRimID = -1;
    lastColTex_ = {};
    lastRimTex_ = {};
    incartCr = bodyColPrice = rimPrice = 0;
}

void UI_Manager::LoadCustomizations() {
    for (int i = 0; i < static_cast<int>(menuAircrafts.size()); ++i) {
        const std::string& name = menuAircrafts[static_cast<std::size_t>(i)].name;
        const std::string colour_key = keys::CurrentBodyColor(name);
        // The key is tested first because 0 is a real colour: a missing key must leave the model's
        // own paint, not turn into colour 0.
        if (Stored::has(colour_key)) {
            const int paint = Stored::get_int(colour_key, 0);
            // Only the upper bound is tested here; a negative number reaches
            // ApplyColorCustomization(), which ignores it. The stored value is not erased in
            // either case.
            if (paint >= static_cast<int>(bodyColors.size())) {
                Log::warning("The stored paint " + std::to_string(paint) + " of " + name +
                             " is not in the paint shop; its own paint is kept");
            } else {
                ApplyColorCustomization(paint, i);
            }
        }
        const std::string rim_key = keys::CurrentRim(name);
        if (Stored::has(rim_key)) {
            const int rim = Stored::get_int(rim_key, 0);
            if (rim >= static_cast<int>(rims.size())) {
                Log::warning("The stored insignia " + std::to_string(rim) + " of " + name +
                             " is not in the paint shop; its own insignia is kept");
            } else {
                ApplyRimCustomization(rim, i);
            }
        }
    }
}

void UI_Manager::show_paint_page(bool colours_page) {
    // Reverting comes first so that a try on one page is not carried, with its price, to the other
    // page where it can't be seen.
    RevertCustomizationChanges();
    set_tab(colorui, colours_page ? uilight : uidark);
    set_tab(flagui, colours_page ? uidark : uilight);
    if (colorsPanel) colorsPanel->set_active(colours_page);
    if (flagsPanel) flagsPanel->set_active(!colours_page);
    UpdateUI();
}

void UI_Manager::switchtocolor() {
    show_paint_page(true);
}

void UI_Manager::switchtoflag() {
    show_paint_page(false);
}

void UI_Manager::update_paint_screen() {
    // The cart is worked out afresh from the two prices at each redraw. An unowned colour at 500
    // with an owned insignia gives 500 + 0 = 500.
    incartCr = bodyColPrice + rimPrice;
    if (itemPrice) itemPrice->set_text("");
    const std::vector<PlayerData>* list = colours();
    // The catalogue and the coin icons may be shorter than bodyColors, so each is checked against
    // the index by itself. Before the profile loads, price labels keep their text and coins stay
    // visible.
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
    update_insignia_page();
    const bool trying = selectedColorID >= 0 || selectedRimID >= 0;
    // Apply and buy exclude each other: apply needs a try that costs nothing, buy a cart above
    // zero. While a purchase awaits its answer, buy stays hidden too.
    if (apply) apply->game_object().set_active(incartCr <= 0 && trying);
    if (buy) buy->game_object().set_active(incartCr > 0 && !purchase_pending_);
}

// Works like the colour loop, except that an owned insignia is labelled with the translated
// "Owned" where an owned colour shows an empty label.
void UI_Manager::update_insignia_page() {
    const std::vector<PlayerData>* list = insignia();
    const std::string owned_label = LangageManager::phrase("Owned");
    for (std::size_t i = 0; i < rims.size(); ++i) {
        const bool owned = list && ServerLoadedData::owns(*list, static_cast<int>(i));
        if (rims[i].priceText && list && i < list->size())
            rims[i].priceText->set_text(owned ? owned_label : grouped_price((*list)[i].price));
        if (i < flagcoin.size() && flagcoin[i]) flagcoin[i]->set_active(!owned);
        // The swatch background is the Image on the label's parent, so a label moved elsewhere in
        // the hierarchy would lose its highlight. With selectedRimID at -1 no swatch is marked.
        runtime::GameObject* slot =
            rims[i].priceText ? rims[i].priceText->game_object().parent() : nullptr;
        if (auto* back = slot ? slot->get_component<runtime::Image>() : nullptr)
            back->color = static_cast<int>(i) == selectedRimID ? kTried : kSwatch;
    }
}

}  // namespace MAINCONTROLLER
