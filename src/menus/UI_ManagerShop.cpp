// The screen manager's aircraft carousel, mission picker, purchase prompt and
// unlock animation: kept beside UI_Manager.cpp so that the screens of the
// shop read as one piece.
#include <algorithm>
#include <cstdint>

#include "menus/LangageManager.h"
#include "menus/SoundManager.h"
#include "menus/UI_Manager.h"
#include "profile/CloudManager.h"
#include "profile/StoredKeys.h"
#include "runtime/Log.h"
#include "runtime/Time.h"

namespace MAINCONTROLLER {

using runtime::GameObject;
using runtime::Log;

namespace {

// Aircraft and paint with an index below this are priced in coins.
constexpr int kFirstRubyIndex = 3;
// Carousel slot backgrounds: the aircraft shown, the others.
constexpr runtime::Color kShownSlot{0.18f, 0.44f, 0.66f, 0.95f};
constexpr runtime::Color kSlot{0.04f, 0.08f, 0.125f, 0.9f};

// This and the two helpers below ignore an empty reference, so a screen that lacks one of its
// widgets still updates the others.
void set_active(const runtime::Ref<GameObject>& object, bool active) {
    if (object) object->set_active(active);
}

void set_button(const runtime::Ref<runtime::Button>& button, bool active) {
    if (button) button->game_object().set_active(active);
}

void set_text(const runtime::Ref<runtime::Text>& label, const std::string& text) {
    if (label) label->set_text(text);
}

// A number with its thousands grouped: 12,500.
std::string grouped(std::uint64_t value) {
    std::string digits = std::to_string(value);
    // Working from the right keeps the remaining positions valid: 12500 has five digits, so the
    // only comma goes in at 5 - 3 = 2.
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), ",");
    return digits;
}

// Null only without a CloudManager. It does not wait for the profile as aircraft_list() does, so a
// value from here alone is no sign that a profile has loaded.
const PlayerStatistics* statistics() {
    return CloudManager::CM ? &CloudManager::CM->serverLoadedData.playerstatistics : nullptr;
}

// A balance is enough when it is not below the price; a negative one never is.
bool affords(std::int32_t balance, std::uint32_t price) {
    // Both sides are widened to 64 bits before comparing. Compared directly, a balance of -1 would
    // turn into 4294967295 as an unsigned number and cover nearly any price.
    return static_cast<std::int64_t>(balance) >= static_cast<std::int64_t>(price);
}

}  // namespace

// Registers the shop's members by name. The string and the member pointer are independent:
// renaming a C++ member leaves its registered name as it was, so whatever refers to the old name
// is not carried along by the compiler.
void UI_Manager::describe_shop(runtime::TypeBuilder<UI_Manager>& t) {
    t.field("selectAircraftButton", &UI_Manager::selectAircraftButton);
    t.field("buyAircraftButton", &UI_Manager::buyAircraftButton);
    t.field("customizeButton", &UI_Manager::customizeButton);
    t.field("speed", &UI_Manager::speed);
    t.field("power", &UI_Manager::power);
    t.field("technology", &UI_Manager::technology);
    t.field("armor", &UI_Manager::armor);
    t.field("CarrouselNames", &UI_Manager::CarrouselNames);
    t.field("CarrouselTexts", &UI_Manager::CarrouselTexts);
    t.field("CarrouselLocks", &UI_Manager::CarrouselLocks);
    t.field("currencysort", &UI_Manager::currencysort);
    t.field("goButton", &UI_Manager::goButton);
    t.field("buyTrackButton", &UI_Manager::buyTrackButton);
    t.field("promptTitle", &UI_Manager::promptTitle);
    t.field("promptText", &UI_Manager::promptText);
    t.field("accept", &UI_Manager::accept);
    t.field("cancel", &UI_Manager::cancel);
    t.field("inappchoice", &UI_Manager::inappchoice);
    t.field("incartCr", &UI_Manager::incartCr);
    t.field("lockanimation", &UI_Manager::lockanimation);
    t.field("lockimage", &UI_Manager::lockimage);
    t.field("unlockimage", &UI_Manager::unlockimage);
    t.field("bodyColors", &UI_Manager::bodyColors);
    t.field("selectedColorID", &UI_Manager::selectedColorID);
    t.field("bodyColPrice", &UI_Manager::bodyColPrice);
    t.field("colorcoin", &UI_Manager::colorcoin);
    t.field("apply", &UI_Manager::apply);
    t.field("buy", &UI_Manager::buy);
    t.field("rims", &UI_Manager::rims);
    t.field("selectedRimID", &UI_Manager::selectedRimID);
    t.field("rimPrice", &UI_Manager::rimPrice);
    t.field("flagcoin", &UI_Manager::flagcoin);
    t.field("colorsPanel", &UI_Manager::colorsPanel);
    t.field("flagsPanel", &UI_Manager::flagsPanel);
    t.field("colorui", &UI_Manager::colorui);
    t.field("flagui", &UI_Manager::flagui);
    t.field("uilight", &UI_Manager::uilight);
    t.field("uidark", &UI_Manager::uidark);

    t.operation("CycleTracks", &UI_Manager::CycleTracks);
    t.operation("NextTrack", &UI_Manager::NextTrack);
    t.operation("PreviousTrack", &UI_Manager::PreviousTrack);
    t.operation("Buy", &UI_Manager::Buy);
    t.operation("AcceptPrompt", &UI_Manager::AcceptPrompt);
    t.operation("ClosePromptPanel", &UI_Manager::ClosePromptPanel);
    t.operation("NoCurrencyPrompt", &UI_Manager::NoCurrencyPrompt);
    t.operation("LockActivate", &UI_Manager::LockActivate);
    // These two take the index of the swatch, hence the explicit argument type; the other
    // operations here take no argument.
    t.operation<int>("SelectColor", &UI_Manager::SelectColor);
    t.operation<int>("SelectRim", &UI_Manager::SelectRim);
    t.operation("switchtocolor", &UI_Manager::switchtocolor);
    t.operation("switchtoflag", &UI_Manager::switchtoflag);
    t.operation("ApplyCustomizationChanges", &UI_Manager::ApplyCustomizationChanges);
    t.operation("RevertCustomizationChanges", &UI_Manager::RevertCustomizationChanges);
    t.operation("LoadCustomizations", &UI_Manager::LoadCustomizations);
}

/* OWNERSHIP */

const std::vector<PlayerData>* UI_Manager::aircraft_list() const {
    // Null until the profile has loaded, which callers read as "ownership unknown" rather than
    // "nothing owned".
    if (!CloudManager::CM || !CloudManager::CM->profile_loaded()) return nullptr;
    return &CloudManager::CM->serverLoadedData.aircraftdata;
}

// False also while no profile is loaded, so a caller can't tell an unowned aircraft from one that
// can't be checked yet.
bool UI_Manager::owns_aircraft(int index) const {
    const std::vector<PlayerData>* list = aircraft_list();
    return list && ServerLoadedData::owns(*list, index);
}

// Returns the index itself when it is owned or can't be checked, else the lowest owned one. With 0
// and 2 owned, asking for 4 gives 0. If nothing is owned the index comes back unchanged, so the
// result is not a promise of ownership.
int UI_Manager::owned_or_fallback(int index) const {
    const std::vector<PlayerData>* list = aircraft_list();
    // Before the profile has arrived nothing can be checked; no battle starts then.
    if (!list || ServerLoadedData::owns(*list, index)) return index;
    // A fallback must exist both in the profile's catalogue and among the hangar's aircraft, so
    // the search ends at the shorter of the two.
    const int count =
        std::min(static_cast<int>(list->size()), static_cast<int>(menuAircrafts.size()));
    int fallback = -1;
    for (int i = 0; i < count && fallback < 0; ++i)
        if (ServerLoadedData::owns(*list, i)) fallback = i;
    if (fallback < 0) return index;
    // Remembers the last index warned about, so repeated calls with the same stored aircraft log
    // it once; a different index is logged again.
    if (warned_unowned_ != index) {
        warned_unowned_ = index;
        Log::warning("The stored aircraft " + std::to_string(index) +
                     " is not owned by this account; aircraft " + std::to_string(fallback) +
                     " is used instead");
    }
    return fallback;
}

/* AIRCRAFT SCREEN */

void UI_Manager::update_aircraft_screen() {
    const int count = static_cast<int>(menuAircrafts.size());
    if (aircraftIndex >= 0 && aircraftIndex < count)
        set_text(aircraftName, menuAircrafts[aircraftIndex].name);
    const std::vector<PlayerData>* list = aircraft_list();
    const PlayerData* shown =
        list && aircraftIndex >= 0 && aircraftIndex < static_cast<int>(list->size())
            ? &(*list)[static_cast<std::size_t>(aircraftIndex)]
            : nullptr;
    // With no catalogue entry for the aircraft shown, both flags are false. It then counts neither
    // as owned nor as locked, and the select, buy and customize buttons are all hidden.
    const bool owned = shown && shown->unlocked;
    const bool locked_shown = shown && !shown->unlocked;

    if (!locked_shown) {
        set_text(itemPrice, "");
        if (itempriceimage) itempriceimage->set_enabled(false);
    } else {
        // Aircraft 2 is priced in coins and uses icon 0 of currencysort; aircraft 3 is priced in
        // rubies and uses icon 1. Buy() picks the balance by the same limit, so the two must
        // change together.
        const bool coins = aircraftIndex < kFirstRubyIndex;
        // The phrase keys begin with a space because the phrase is joined directly to the number.
        set_text(itemPrice,
                 grouped(shown->price) + LangageManager::phrase(coins ? " Currency" : " Ruby"));
        if (itempriceimage) {
            itempriceimage->set_enabled(true);
            const std::size_t icon = coins ? 0 : 1;
            if (icon < currencysort.size()) itempriceimage->sprite = currencysort[icon];
        }
    }

    if (list) {
        // The strip's labels, locks and price texts are separate arrays that may be shorter than
        // the catalogue, so each is checked by itself. A short array leaves only its own part of a
        // slot untouched.
        for (std::size_t i = 0; i < list->size(); ++i) {
            const PlayerData& entry = (*list)[i];
            if (i < CarrouselNames.size() && i < menuAircrafts.size())
                set_text(CarrouselNames[i], menuAircrafts[i].name);
            if (i < CarrouselLocks.size() && CarrouselLocks[i])
                CarrouselLocks[i]->game_object().set_active(!entry.unlocked);
            if (i < CarrouselTexts.size())
                set_text(CarrouselTexts[i], entry.unlocked ? LangageManager::phrase("OWNED")
                                                           : std::to_string(entry.price));
            // The slot of the aircraft shown stands out from the strip.
            GameObject* slot = i < CarrouselNames.size() && CarrouselNames[i]
                                   ? CarrouselNames[i]->game_object().parent()
                                   : nullptr;
            // The background belongs to the parent of the name label, so a slot without a name
            // label gets no highlight.
            if (auto* back = slot ? slot->get_component<runtime::Image>() : nullptr)
                back->color = static_cast<int>(i) == aircraftIndex ? kShownSlot : kSlot;
        }
    }

    if (locked) locked->game_object().set_active(locked_shown);
    const int stored = Stored::get(keys::Selectedaircraft);
    // An owned aircraft can be selected only when it is not already the stored one. A locked one
    // offers buying instead, unless a purchase is still waiting for its answer.
    set_button(selectAircraftButton, owned && aircraftIndex != stored);
    set_button(buyAircraftButton, locked_shown && !purchase_pending_);
    set_button(customizeButton, owned);
}

// Moves each bar part of the way towards the value of the aircraft shown, so it has to run every
// frame to make a smooth motion.
void UI_Manager::LerpStats() {
    if (aircraftIndex < 0 || aircraftIndex >= static_cast<int>(menuAircrafts.size())) return;
    const MenuAircraft& a = menuAircrafts[aircraftIndex];
    // The share of the gap closed in this frame. At 0.02 s it is 0.06, so a bar at 0.5 heading for
    // 1.0 moves to 0.53. The cap at 1 makes a frame longer than a third of a second land on the
    // target instead of overshooting it.
    const float f = std::min(3.0f * runtime::Time::delta_time(), 1.0f);
    auto lerp = [f](const runtime::Ref<runtime::Image>& bar, float target) {
        if (bar) bar->set_fill_amount(bar->fillAmount + (target - bar->fillAmount) * f);
    };
    lerp(speed, a.speed);
    lerp(power, a.power);
    lerp(technology, a.technologie);
    lerp(armor, a.armor);
}

/* MISSION SCREEN */

void UI_Manager::update_track_screen() {
    // An index outside the list leaves the widgets as they were.
    if (trackIndex < 0 || trackIndex >= static_cast<int>(menuTracks.size())) return;
    const MenuTrack& track = menuTracks[trackIndex];
    set_text(trackName, track.name);
    // The price is raised to at least 0 before the cast, since a negative int cast to an unsigned
    // 64-bit number would be shown as an enormous price.
    set_text(itemPrice, track.unlocked
                            ? ""
                            : grouped(static_cast<std::uint64_t>(std::max(track.price, 0))) +
                                  LangageManager::phrase(" Cr"));
    if (itempriceimage) itempriceimage->set_enabled(false);
    if (locked) locked->game_object().set_active(!track.unlocked);
    set_button(goButton, track.unlocked);
    set_button(buyTrackButton, !track.unlocked);
}

// Only redraws; NextTrack() and PreviousTrack() have already moved trackIndex when they call it.
void UI_Manager::CycleTracks() {
    UpdateUI();
}

void UI_Manager::NextTrack() {
    // Ignored outside the mission screen. The test for an empty list keeps trackIndex from being
    // set where there is no track at all.
    if (state != State::TrackSelect || menuTracks.empty()) return;
    // Wraps past the end: with three tracks, 1 goes to 2 and 2 goes to 0.
    trackIndex = trackIndex + 1 >= static_cast<int>(menuTracks.size()) ? 0 : trackIndex + 1;
    CycleTracks();
}

void UI_Manager::PreviousTrack() {
    if (state != State::TrackSelect || menuTracks.empty()) return;
    // Wraps the other way: with three tracks, 0 goes to 3 - 1 = 2.
    trackIndex = trackIndex <= 0 ? static_cast<int>(menuTracks.size()) - 1 : trackIndex - 1;
    CycleTracks();
}

/* PURCHASES */

std::function<void(const runtime::BackendError*)> UI_Manager::note_purchase_sent() {
    // Callers write this call as an argument of BuyItem(), and arguments are evaluated before the
    // function runs. The flag is thus already set when the request starts, even if the answer were
    // to come at once.
    purchase_pending_ = true;
    runtime::Ref<UI_Manager> self(this);
    // Runs when the answer arrives, which may be after this object has gone, so the reference is
    // tested first. A null error means the purchase went through; the flag is then left set here,
    // and only a refusal clears it.
    return [self](const runtime::BackendError* error) {
        // A refused purchase buys nothing; the screen offers it again.
        if (!self || !error) return;
        self->purchase_pending_ = false;
        self->UpdateUI();
    };
}

// Prepares the prompt's buttons for the question about to be asked. With show_cancel false the
// accept button is the only one left to close the prompt.
void UI_Manager::set_accept(void (UI_Manager::*handler)(), bool show_cancel) {
    runtime::Ref<UI_Manager> self(this);
    // The prompt is shared by different questions, so the listeners are replaced, not added.
    // Otherwise one tap would also run the handler of an earlier prompt, such as a purchase
    // confirmed before.
    if (accept)
        accept->onClick.replace_listeners([self, handler] {
            if (self) (self.get()->*handler)();
        });
    if (cancel) {
        cancel->game_object().set_active(show_cancel);
        if (show_cancel)
            cancel->onClick.replace_listeners([self] {
                if (self) self->ClosePromptPanel();
            });
    }
}

// Sends no purchase itself: it checks the price against the balance and opens a prompt. Only
// AcceptPrompt(), wired to the accept button when the balance is enough, sends the request.
void UI_Manager::Buy() {
    // One purchase at a time: a second tap waits for the first one's answer.
    if (purchase_pending_ || (promptPanel && promptPanel->active_self())) return;
    const PlayerStatistics* s = statistics();
    if (state == State::PlaneSelect) {
        const std::vector<PlayerData>* list = aircraft_list();
        // The catalogue is required as well as the statistics, because it is what shows that the
        // profile has loaded.
        if (!s || !list || aircraftIndex < 0 || aircraftIndex >= static_cast<int>(list->size())) {
            Log::error("No aircraft " + std::to_string(aircraftIndex) +
                       " in the loaded aircraft catalog; nothing to buy");
            return;
        }
        const PlayerData& e = (*list)[static_cast<std::size_t>(aircraftIndex)];
        if (e.unlocked) return;
        const std::int32_t balance =
            aircraftIndex < kFirstRubyIndex ? s->playercoin : s->playerruby;
        // A balance equal to the price is enough: 500 coins buy an aircraft at 500, while 499 lead
        // to the shortage prompt.
        if (!affords(balance, e.price)) {
            set_accept(&UI_Manager::NoCurrencyPrompt, false);
            CreatePromptPanel("NOT ENOUGH CURRENCY",
                              "You do not have enough currency to buy this aircraft");
        } else {
            set_accept(&UI_Manager::AcceptPrompt, true);
            CreatePromptPanel("CONFIRM ACTION", "Do you really want to purchase this aircraft?");
        }
    } else if (state == State::Customize) {
        // A cart of zero means the tried items are owned or nothing is tried; that is the case for
        // applying, not buying.
        if (!s || incartCr <= 0) return;
        const std::int32_t balance = inappchoice == "Currency" ? s->playercoin : s->playerruby;
        // The cast to unsigned can't change the value, because a cart of zero or less has already
        // returned above.
        if (!affords(balance, static_cast<std::uint32_t>(incartCr))) {
            set_accept(&UI_Manager::NoCurrencyPrompt, false);
            CreatePromptPanel("NOT ENOUGH CURRENCY",
                              "You do not have enough currency to make this purchase");
        } else {
            set_accept(&UI_Manager::AcceptPrompt, true);
            CreatePromptPanel("CONFIRM ACTION", "Do you really want to make this purchase?");
        }
    }
}

// Sets only the texts and shows the panel. Call set_accept() first, or the accept button still
// carries the handler of the previous prompt.
void UI_Manager::CreatePromptPanel(const std::string& title, const std::string& prompt) {
    set_text(promptTitle, title);
    set_text(promptText, prompt);
    set_active(promptPanel, true);
}

// The accept handler of the confirmation prompts. It sends the purchase for the current screen and
// starts the unlock animation without waiting for the answer, which comes later to the callback
// from note_purchase_sent().
void UI_Manager::AcceptPrompt() {
    // A second tap on a prompt already closed buys nothing more.
    if (purchase_pending_ || (promptPanel && !promptPanel->active_self())) return;
    if (state == State::Customize) {
        // The colour when one is tried, else the insignia.
        const bool colour = selectedColorID >= 0;
        const int id = colour ? selectedColorID : selectedRimID;
        const std::vector<PlayerData>* list = !CloudManager::CM ? nullptr
                                              : colour
                                                  ? &CloudManager::CM->serverLoadedData.colordata
                                                  : &CloudManager::CM->serverLoadedData.flagdata;
        // Checks the item again before sending: an ID of -1, an index past the catalogue or an
        // item already unlocked sends no request.
        if (list && id >= 0 && id < static_cast<int>(list->size()) &&
            !(*list)[static_cast<std::size_t>(id)].unlocked) {
            const PlayerData& e = (*list)[static_cast<std::size_t>(id)];
            CloudManager::CM->BuyItem(e.name, colour ? "color" : "flag", e.type, e.price, true,
                                      note_purchase_sent());
            LockActivate();
        }
        // Applying also drops the kept texture. That must happen before ClosePromptPanel() at the
        // end, whose revert would otherwise put the old paint back on the aircraft.
        if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, aircraftIndex);
        if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, aircraftIndex);
        Back();
    } else if (state == State::PlaneSelect) {
        const std::vector<PlayerData>* list = aircraft_list();
        if (CloudManager::CM && list && aircraftIndex >= 0 &&
            aircraftIndex < static_cast<int>(list->size())) {
            const PlayerData& e = (*list)[static_cast<std::size_t>(aircraftIndex)];
            // An aircraft that has become unlocked since the prompt opened is not bought again;
            // the prompt simply closes.
            if (!e.unlocked) {
                CloudManager::CM->BuyItem(e.name, "aircraft", e.type, e.price, true,
                                          note_purchase_sent());
                CloudManager::CM->GetStatistics();
                LockActivate();
            }
        }
    }
    UpdateUI();
    ClosePromptPanel();
}

// Serves as the cancel button's handler and as the last step of AcceptPrompt(). The revert takes
// off a paint that was tried but not applied and empties the cart, so the redraw has to come after
// it.
void UI_Manager::ClosePromptPanel() {
    set_active(promptPanel, false);
    RevertCustomizationChanges();
    UpdateUI();
}

// The accept handler of the shortage prompt: tapping it buys nothing, and a paint that can't be
// paid for is taken off the aircraft.
void UI_Manager::NoCurrencyPrompt() {
    set_active(promptPanel, false);
    RevertCustomizationChanges();
    UpdateUI();
}

void UI_Manager::LockActivate() {
    if (SoundManager::instance) SoundManager::instance->PlayMusic(2);
    // A run still in progress is stopped first. Two at once would switch the same images, and the
    // older one would hide the animation before the newer had finished.
    if (unlock_) stop_routine(unlock_);
    unlock_ = start_routine(unlock_animation());
}

runtime::Routine UI_Manager::unlock_animation() {
    // The starting state is set in full each time, because an earlier run ends with the closed
    // lock hidden and the open one active, and a stopped run may end at either step.
    set_active(lockanimation, true);
    set_active(lockimage, true);
    set_active(unlockimage, false);
    // The closed lock shows for the first second and the open one for the next, so the whole
    // animation is hidden after about two seconds. Each wait suspends only this routine, and the
    // game keeps running meanwhile.
    co_await runtime::wait_seconds(1.0);
    set_active(lockimage, false);
    set_active(unlockimage, true);
    co_await runtime::wait_seconds(1.0);
    set_active(lockanimation, false);
}

}  // namespace MAINCONTROLLER
