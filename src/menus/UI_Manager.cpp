/*
 * Runs the menu as a state machine: button operations set state, and UpdateUI turns that state
 * into visible panels, labels and a camera view. At start it restores the stored choices, hooks
 * the settings controls and gives CloudManager callbacks that move the menu from the login to the
 * main screen. Slow work, such as scene loads, the login error, social pages and the menu tour,
 * runs in routines that change the same state. Choices persist through Stored. The aircraft shown
 * is aircraftIndex, which is only a browsing position until Chooseaircraft stores it.
 */
#include "menus/UI_Manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "menus/Hangar_Manager.h"
#include "menus/LangageManager.h"
#include "menus/MenuCamera.h"
#include "menus/SoundManager.h"
#include "profile/CloudManager.h"
#include "profile/DailyRewardsInterface.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/ResourceFile.h"
#include "runtime/Scene.h"
#include "runtime/camera/QualitySettings.h"
#include "runtime/input/Input.h"
#include "runtime/services/Application.h"
#include "runtime/services/BackendClient.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/InputField.h"

namespace MAINCONTROLLER {

using runtime::GameObject;
using runtime::Log;

// The menu in use, set in onCreate and cleared in onDestroy.
runtime::Ref<UI_Manager> UI_Manager::instance;

namespace {
constexpr const char* kPaintSchemes = "Screenshots/PaintSchemes";
}  // namespace

namespace {

// Tolerates an unset reference, so a scene that leaves a panel out simply has nothing switched
// there.
void set_active(const runtime::Ref<GameObject>& object, bool active) {
    if (object) object->set_active(active);
}

// Folds set_active over the arguments with the comma operator, so any number of panels can be
// named in one call and unset ones are passed over.
template <class... Objects>
void hide(const Objects&... objects) {
    (set_active(objects, false), ...);
}

void set_text(const runtime::Ref<runtime::Text>& label, const std::string& text) {
    if (label) label->set_text(text);
}

// The hangar camera's name of each screen (its views are set in the scene by these).
const char* screen_name(UI_Manager::State state) {
    using State = UI_Manager::State;
    // There is no default case, so a compiler can warn when a new State is added without a name
    // here. The return after the switch serves a value that is none of the enumerators.
    switch (state) {
        case State::Main:
            return "Main";
        case State::Login:
            return "Login";
        case State::PlaneSelect:
            return "PlaneSelect";
        case State::TrackSelect:
            return "TrackSelect";
        case State::Customize:
            return "Customize";
        case State::Settings:
            return "Settings";
        case State::Loading:
            return "Loading";
        case State::Updateui:
            return "Updateui";
        case State::Performanceui:
            return "Performanceui";
        case State::Introui:
            return "Introui";
        case State::ModeChoiceui:
            return "ModeChoiceui";
        case State::Achivementui:
            return "Achivementui";
    }
    return "Main";
}

// The scene a launch names must be in the build list; otherwise the launch
// is refused with a line saying so, and the menu stays where it is.
bool launchable(runtime::Engine& engine, const std::string& scene) {
    // A negative index means the scene is not in the list. The launching methods ask this before
    // they change any state, so a refusal leaves nothing to undo.
    if (engine.build_index_of(scene) >= 0) return true;
    Log::error("The scene \"" + scene + "\" is not in the build list; nothing was launched");
    return false;
}

}  // namespace

// Ties each string to a member or a method. The strings are what other data refers to, so a
// renamed member should keep its string. Operations that take an argument name its type in the
// template brackets.
void UI_Manager::describe(runtime::TypeBuilder<UI_Manager>& t) {
    // Lists the State values this field can take. A new state has to go into this list and the one
    // for previousState, and also into screen_name and the switches in Back and UpdateUI.
    t.field("state", &UI_Manager::state,
            {State::Main, State::Login, State::PlaneSelect, State::TrackSelect, State::Customize,
             State::Settings, State::Loading, State::Updateui, State::Performanceui, State::Introui,
             State::ModeChoiceui, State::Achivementui});
    t.field("previousState", &UI_Manager::previousState,
            {State::Main, State::Login, State::PlaneSelect, State::TrackSelect, State::Customize,
             State::Settings, State::Loading, State::Updateui, State::Performanceui, State::Introui,
             State::ModeChoiceui, State::Achivementui});
    t.field("hangarmanager", &UI_Manager::hangarmanager);
    t.field("mainPanel", &UI_Manager::mainPanel);
    t.field("loginPanel", &UI_Manager::loginPanel);
    t.field("aircraftSelectPanel", &UI_Manager::aircraftSelectPanel);
    t.field("trackSelectPanel", &UI_Manager::trackSelectPanel);
    t.field("updatePanel", &UI_Manager::updatePanel);
    t.field("performancePanel", &UI_Manager::performancePanel);
    t.field("customizePanel", &UI_Manager::customizePanel);
    t.field("settingsPanel", &UI_Manager::settingsPanel);
    t.field("loadingPanel", &UI_Manager::loadingPanel);
    t.field("modechoicePanel", &UI_Manager::modechoicePanel);
    t.field("achievementPanel", &UI_Manager::achievementPanel);
    t.field("promptPanel", &UI_Manager::promptPanel);
    t.field("CornerPanel", &UI_Manager::CornerPanel);
    t.field("rewardPanel", &UI_Manager::rewardPanel);
    t.field("tutorialPanel", &UI_Manager::tutorialPanel);
    t.field("introPanel", &UI_Manager::introPanel);
    t.field("modeMenu", &UI_Manager::modeMenu);
    t.field("onevsPanel", &UI_Manager::onevsPanel);
    t.field("twovsPanel", &UI_Manager::twovsPanel);
    t.field("aircraftStats", &UI_Manager::aircraftStats);
    t.field("LoginButtons", &UI_Manager::LoginButtons);
    t.field("LoginLoading", &UI_Manager::LoginLoading);
    t.field("ErrorLogin", &UI_Manager::ErrorLogin);
    t.field("LangagesLogin", &UI_Manager::LangagesLogin);
    t.field("recoverPanel", &UI_Manager::recoverPanel);
    t.field("addLoginPanel", &UI_Manager::addLoginPanel);
    t.field("quitPanel", &UI_Manager::quitPanel);
    t.field("dailyReward", &UI_Manager::dailyReward);
    t.field("playerCurrency", &UI_Manager::playerCurrency);
    t.field("playerRuby", &UI_Manager::playerRuby);
    t.field("menuState", &UI_Manager::menuState);
    t.field("wavenumber", &UI_Manager::wavenumber);
    t.field("playerwin", &UI_Manager::playerwin);
    t.field("playerkill", &UI_Manager::playerkill);
    t.field("itemPrice", &UI_Manager::itemPrice);
    t.field("locked", &UI_Manager::locked);
    t.field("cart", &UI_Manager::cart);
    t.field("itempriceimage", &UI_Manager::itempriceimage);
    t.field("nextArrow", &UI_Manager::nextArrow);
    t.field("prevArrow", &UI_Manager::prevArrow);
    t.field("loadingBar", &UI_Manager::loadingBar);
    t.field("loadingText", &UI_Manager::loadingText);
    t.field("selectionpanel", &UI_Manager::selectionpanel);
    t.field("enemyscreens", &UI_Manager::enemyscreens);
    t.field("menuAircrafts", &UI_Manager::menuAircrafts);
    t.field("menuTracks", &UI_Manager::menuTracks);
    t.field("aircraftIndex", &UI_Manager::aircraftIndex);
    t.field("prevAircraftIndex", &UI_Manager::prevAircraftIndex);
    t.field("trackIndex", &UI_Manager::trackIndex);
    t.field("aircraftName", &UI_Manager::aircraftName);
    t.field("trackName", &UI_Manager::trackName);
    t.field("vsuione", &UI_Manager::vsuione);
    t.field("vsuitwo", &UI_Manager::vsuitwo);
    t.field("loadingcyclesone", &UI_Manager::loadingcyclesone);
    t.field("loadingcyclestwo", &UI_Manager::loadingcyclestwo);
    t.field("musicvolume", &UI_Manager::musicvolume);
    t.field("uivolume", &UI_Manager::uivolume);
    t.field("gameplayvolume", &UI_Manager::gameplayvolume);
    t.field("musicsource", &UI_Manager::musicsource);
    t.field("uisource", &UI_Manager::uisource);
    t.field("playerName", &UI_Manager::playerName);
    t.field("playerNameMessage", &UI_Manager::playerNameMessage);
    t.field("graphicLevel", &UI_Manager::graphicLevel);
    t.field("graphicstoggle", &UI_Manager::graphicstoggle);
    t.field("controltoggles", &UI_Manager::controltoggles);
    t.field("applyExpensiveGraphicChanges", &UI_Manager::applyExpensiveGraphicChanges);
    t.field("settingbuttons", &UI_Manager::settingbuttons);
    t.field("onglets", &UI_Manager::onglets);
    t.field("settinglight", &UI_Manager::settinglight);
    t.field("settingdark", &UI_Manager::settingdark);
    t.field("achievements", &UI_Manager::achievements);
    t.field("medals", &UI_Manager::medals);
    t.field("center", &UI_Manager::center);
    t.field("Fillachievement", &UI_Manager::Fillachievement);
    t.field("rubyreward", &UI_Manager::rubyreward);
    t.field("coinreward", &UI_Manager::coinreward);
    t.field("rubyrewardsum", &UI_Manager::rubyrewardsum);
    t.field("coinrewardsum", &UI_Manager::coinrewardsum);
    t.field("getachievement", &UI_Manager::getachievement);
    t.field("activatedachievement", &UI_Manager::activatedachievement);
    t.field("ratewindow", &UI_Manager::ratewindow);
    t.field("stars", &UI_Manager::stars);
    t.field("starsprites", &UI_Manager::starsprites);
    t.field("bundleid", &UI_Manager::bundleid);
    t.field("facebookapp", &UI_Manager::facebookapp);
    t.field("facebookweb", &UI_Manager::facebookweb);
    t.field("instagramapp", &UI_Manager::instagramapp);
    t.field("instagramweb", &UI_Manager::instagramweb);
    t.field("tutorialwindow", &UI_Manager::tutorialwindow);
    t.field("tutorialtitle", &UI_Manager::tutorialtitle);
    t.field("tourcaptions", &UI_Manager::tourcaptions);
    t.field("arrows", &UI_Manager::arrows);
    t.field("loadtutoscene", &UI_Manager::loadtutoscene);
    t.field("audiosource", &UI_Manager::audiosource);
    t.field("clipsArabic", &UI_Manager::clipsArabic);
    t.field("clipsEnglish", &UI_Manager::clipsEnglish);
    t.field("clipsSpanish", &UI_Manager::clipsSpanish);
    t.field("clipstutorial", &UI_Manager::clipstutorial);
    t.field("leftApp", &UI_Manager::leftApp);

    t.operation("aircraftSelect", &UI_Manager::aircraftSelect);
    t.operation("TrackSelect", &UI_Manager::TrackSelect);
    t.operation("ModeSelect", &UI_Manager::ModeSelect);
    t.operation("Customize", &UI_Manager::Customize);
    t.operation("Updateammo", &UI_Manager::Updateammo);
    t.operation("Performance", &UI_Manager::Performance);
    t.operation("Settings", &UI_Manager::Settings);
    t.operation("AchievmentPanelOpen", &UI_Manager::AchievmentPanelOpen);
    t.operation("Chooseaircraft", &UI_Manager::Chooseaircraft);
    t.operation("Back", &UI_Manager::Back);
    t.operation("Logout", &UI_Manager::Logout);
    t.operation("UpdateUI", &UI_Manager::UpdateUI);
    t.operation("AskQuit", &UI_Manager::AskQuit);
    t.operation("CancelQuit", &UI_Manager::CancelQuit);
    t.operation("CloseTourOffer", &UI_Manager::CloseTourOffer);
    t.operation<bool>("FixeMaskRotate", &UI_Manager::FixeMaskRotate);
    t.operation("Play", &UI_Manager::Play);
    t.operation<const std::string&>("Playmodes", &UI_Manager::Playmodes);
    t.operation("TutorialLoad", &UI_Manager::TutorialLoad);
    t.operation("WalkHangar", &UI_Manager::WalkHangar);
    t.operation("LoginlangagesUI", &UI_Manager::LoginlangagesUI);
    t.operation("LoginButtonsUI", &UI_Manager::LoginButtonsUI);
    t.operation("LoginLoadingUI", &UI_Manager::LoginLoadingUI);
    t.operation("LoginAsGuest", &UI_Manager::LoginAsGuest);
    t.operation("LoginWithFacebook", &UI_Manager::LoginWithFacebook);
    t.operation("LoginChoice", &UI_Manager::LoginChoice);
    t.operation<const std::string&>("SetLangagefirst", &UI_Manager::SetLangagefirst);
    t.operation<const std::string&>("SetLangage", &UI_Manager::SetLangage);
    t.operation("LoginorAPIError", &UI_Manager::LoginorAPIError);
    t.operation("OpenRecoverForm", &UI_Manager::OpenRecoverForm);
    t.operation("CloseRecoverForm", &UI_Manager::CloseRecoverForm);
    t.operation("OpenAddLogin", &UI_Manager::OpenAddLogin);
    t.operation("CloseAddLogin", &UI_Manager::CloseAddLogin);
    t.operation("SetMusicFromSlider", &UI_Manager::SetMusicFromSlider);
    t.operation("SetUIFromSlider", &UI_Manager::SetUIFromSlider);
    t.operation("SetGameplayFromSlider", &UI_Manager::SetGameplayFromSlider);
    t.operation("SetPlayerNameFromInputField", &UI_Manager::SetPlayerNameFromInputField);
    t.operation("GetGrahicLevelFromDropdown", &UI_Manager::GetGrahicLevelFromDropdown);
    t.operation<int>("SetGraphicsQuality", &UI_Manager::SetGraphicsQuality);
    t.operation<const std::string&>("ControlType", &UI_Manager::ControlType);
    t.operation<int>("settingsswitch", &UI_Manager::settingsswitch);
    t.operation("UpdateAchievements", &UI_Manager::UpdateAchievements);
    t.operation<int>("Loadachievement", &UI_Manager::Loadachievement);
    t.operation("GetAchievement", &UI_Manager::GetAchievement);
    t.operation("OpenReward", &UI_Manager::OpenReward);
    t.operation("CloseReward", &UI_Manager::CloseReward);
    t.operation("RatingPanelChoice", &UI_Manager::RatingPanelChoice);
    t.operation("ShowRatingWindow", &UI_Manager::ShowRatingWindow);
    t.operation("OfferRating", &UI_Manager::OfferRating);
    t.operation("CloseRatingWindow", &UI_Manager::CloseRatingWindow);
    t.operation<int>("SetStarsRating", &UI_Manager::SetStarsRating);
    t.operation("RateButton", &UI_Manager::RateButton);
    t.operation("OpenFacebook", &UI_Manager::OpenFacebook);
    t.operation("OpenInstagram", &UI_Manager::OpenInstagram);
    t.operation<const std::string&>("OpenURL", &UI_Manager::OpenURL);
    t.operation("PlayTutorials", &UI_Manager::PlayTutorials);
    t.operation("Stopthetutorial", &UI_Manager::Stopthetutorial);
    t.operation<bool>("CycleAircrafts", &UI_Manager::CycleAircrafts);
    t.operation("ActivatePlane", &UI_Manager::ActivatePlane);
    t.operation("NextArrow", &UI_Manager::NextArrow);
    t.operation("PreviousArrow", &UI_Manager::PreviousArrow);
    t.operation<int>("SelectPlane", &UI_Manager::SelectPlane);
    describe_shop(t);
}

/* LIFECYCLE */

void UI_Manager::onCreate() {
    // A newly created menu takes over the shared reference at once, even while an older one still
    // exists; onDestroy allows for that.
    instance = this;
    LoadValues();
    // A missing or malformed picture must not stop the menu from starting. Pictures added before
    // the failure stay in enemyscreens, and GetPhotoIndex falls back to the first entry for the
    // names that are absent.
    try {
        // The loaded pictures are appended, so entries already in the list keep their places and
        // win in GetPhotoIndex, which takes the first match.
        for (auto& sprite : engine().resources().load_all<runtime::Sprite>("Screenshots"))
            enemyscreens.emplace_back(sprite->path, sprite);
        add_paint_schemes();
    } catch (const std::exception& e) {
        Log::error(std::string("The paint-scheme pictures could not be loaded: ") + e.what());
    }
}

// "Screenshots/PaintSchemes" describes the pictures of every aircraft in every
// paint at once: the paint's colour in bands with the aircraft's accent.
void UI_Manager::add_paint_schemes() {
    runtime::Resources& resources = engine().resources();
    // The description is optional: without it the lobby cards have just the pictures already in
    // enemyscreens.
    if (!resources.exists(kPaintSchemes)) return;
    const runtime::ResourceFile file = resources.read(kPaintSchemes);
    // Fetches a required list of colours. A missing key, another type and an empty list all throw,
    // and the catch in onCreate logs the message; without this check an empty list would quietly
    // produce no pictures.
    auto list = [&](const char* key) {
        auto it = file.content.find(key);
        if (it == file.content.end() || !it->is_array() || it->empty())
            throw runtime::DataError(file.file, "", key, "expected a list of colours");
        return *it;
    };
    const runtime::json accents = list("aircraft"), paints = list("paints");
    // Makes one picture for each pair: 3 accents and 4 paints give 12, in the order aircraft 0
    // with paints 0 to 3, then aircraft 1, and so on.
    for (std::size_t a = 0; a < accents.size(); ++a) {
        for (std::size_t p = 0; p < paints.size(); ++p) {
            // This name is the key SetVselements builds again to find the picture, for example
            // "aircraft 2 texture 3". Both places must spell it alike, or the cards show the
            // fallback picture.
            const std::string name =
                "aircraft " + std::to_string(a) + " texture " + std::to_string(p);
            // The paint is listed twice and the accent once, so two bands in three carry the
            // paint. Stripe, width and height may come from the description and otherwise take the
            // values given here; the angle is fixed.
            const runtime::json picture = {{"type", "stripes"},
                                           {"colors", {paints[p], paints[p], accents[a]}},
                                           {"stripe", file.content.value("stripe", 10)},
                                           {"angle", 30},
                                           {"width", file.content.value("width", 160)},
                                           {"height", file.content.value("height", 90)}};
            enemyscreens.emplace_back(std::string(kPaintSchemes) + "#" + name,
                                      runtime::Sprite::from_description(name, picture));
        }
    }
}

// Brings the stored choices into the controls and sound sources. It runs from onCreate, before
// onStart attaches the listeners and shows the first screen.
void UI_Manager::LoadValues() {
    aircraftIndex = 0;
    if (Stored::has(keys::Selectedaircraft)) aircraftIndex = stored_aircraft();
    // Pairs each slider with its key so that one loop serves all three. The values are set without
    // notifying, because a change handler would only store the same value again.
    for (auto [slider, key] :
         {std::pair{&musicvolume, &keys::MusicVolume}, std::pair{&uivolume, &keys::UiVolume},
          std::pair{&gameplayvolume, &keys::GameplayVolume}})
        if (*slider) (*slider)->set_value_without_notify(Stored::get(*key));
    restore_music_volume();
    if (uisource) uisource->volume = Stored::get(keys::UiVolume);
    // With nothing stored, the quality level already in use is left alone.
    if (Stored::has(keys::GraphicLevel)) {
        const int level = Stored::get(keys::GraphicLevel);
        const int levels = static_cast<int>(runtime::QualitySettings::current().names().size());
        // Only a level past the end is caught here, for instance 6 where there are 6 levels
        // numbered 0 to 5. It goes to level 0, whereas SetGraphicsQuality alone would clamp it to
        // the highest.
        if (level < levels) {
            SetGraphicsQuality(level);
        } else {
            Log::warning("The stored graphics level " + std::to_string(level) +
                         " is not one of the " + std::to_string(levels) + "; level 0 is used");
            SetGraphicsQuality(0);
        }
    }
    if (Stored::has(keys::playername) && playerName)
        playerName->set_text_without_notify(Stored::get(keys::playername));
}

void UI_Manager::onStart() {
    // The menu begins at the login, whatever state was set before; the ShowMainScreen hook below
    // leads on from there.
    state = State::Login;
    // The key firsttime is written by SetLangagefirst, so the intro and the tour offer appear
    // until a language has been picked once.
    const bool returning = Stored::has(keys::firsttime);
    set_active(introPanel, !returning);
    set_active(tutorialPanel, !returning);
    hide(quitPanel, recoverPanel, addLoginPanel, tutorialwindow, ratewindow);
    attach_settings_controls();

    // The hooks hold a Ref rather than a bare this, and each tests it first, because CloudManager
    // may call them after this menu has gone.
    runtime::Ref<UI_Manager> self(this);
    CloudManager::MenuHooks hooks;
    hooks.LoginLoadingUI = [self] {
        if (self) self->LoginLoadingUI();
    };
    hooks.LoginButtonsUI = [self] {
        if (self) self->LoginButtonsUI();
    };
    // Called when the player may enter the menu. The pending purchase is cleared and the hangar
    // manager is told in any case, even when a battle is loading; only the change of screen is
    // skipped then.
    hooks.ShowMainScreen = [self] {
        if (!self) return;
        self->purchase_pending_ = false;
        if (self->hangarmanager) self->hangarmanager->ProfileArrived();
        // A battle scene is being loaded: the menu is on its way out.
        if (self->state == State::Loading) return;
        self->state = State::Main;
        self->UpdateUI();
        self->ActivatePlane();
    };
    // Fresh statistics redraw the main screen only. On another screen a full refresh could disturb
    // what the player is doing, and returning to the main screen redraws it anyway.
    hooks.StatisticsLoaded = [self] {
        if (self && self->state == State::Main) self->UpdateUI();
    };
    CloudManager::link_menu(*this, std::move(hooks));
    LoadCustomizations();
    // The hangar shows the chosen aircraft behind the login too.
    CycleAircrafts(false);
    // Shows the login panel. The aircraft was placed just before with CycleAircrafts(false), as
    // the Login case of UpdateUI does not place one.
    UpdateUI();
    RatingPanelChoice();
}

void UI_Manager::onUpdate() {
    LerpStats();
    // The percentage is cut, not rounded: a progress of 0.426 shows 42%. The test of async matters
    // because the state becomes Loading before load_scene has created it.
    if (state == State::Loading && async && loadingText)
        loadingText->set_text(fmt::format("{}%", static_cast<int>(async->progress() * 100.0f)));
    offer_daily_reward();
    // Everything below handles the Escape key, so per-frame work belongs above this line.
    if (!escape_pressed()) return;
    // Escape is the back key: it closes what is open on top first.
    if (quitPanel && quitPanel->active_self()) {
        CancelQuit();
    } else if (recoverPanel && recoverPanel->active_in_hierarchy()) {
        // This form and the next are tested with active_in_hierarchy: one left open under a hidden
        // parent is not on screen and must not swallow the key.
        CloseRecoverForm();
    } else if (addLoginPanel && addLoginPanel->active_in_hierarchy()) {
        CloseAddLogin();
    } else if (dailyReward && dailyReward->is_open()) {
        dailyReward->Close();
    } else if (state == State::Main) {
        // Back would quit at once from the main screen, so Escape asks first.
        AskQuit();
    } else if (state == State::ModeChoiceui && hangarmanager && hangarmanager->timemode != 0) {
        // The countdown cannot be cancelled: its back button is hidden.
    } else {
        // Login, Loading and Introui also end up here; Back keeps their state and only refreshes
        // the screen.
        Back();
    }
}

// Runs every frame, so Offer and Close are called repeatedly while nothing changes; both have to
// stay cheap and harmless when repeated.
void UI_Manager::offer_daily_reward() {
    if (!dailyReward) return;
    if (state != State::Main) {
        // Back on the login (the network went) or off to a battle: not over those.
        dailyReward->Close();
        return;
    }
    // While the hangar manager's first window is open the reward waits, so the two do not lie over
    // each other. It is offered in the first frame after that window closes.
    const bool naming =
        hangarmanager && hangarmanager->firstwindow && hangarmanager->firstwindow->active_self();
    if (!naming) dailyReward->Offer();
}

bool UI_Manager::escape_pressed() const {
    // Escape that ends the typing in a field is that field's.
    return runtime::Input::get_key_down(runtime::KeyCode::Escape) && !editing_;
}

// Notes after the frame's updates whether a text field has the focus. The next onUpdate then sees
// the focus as it was before the key press, even if the field has already given it up on that same
// Escape.
void UI_Manager::onLateUpdate() {
    auto* events = engine().find_service<runtime::EventSystem>();
    // The selected object may be something other than a text field, or nothing; the cast then
    // gives null and editing_ becomes false.
    auto* field = events ? dynamic_cast<runtime::InputField*>(events->selected()) : nullptr;
    editing_ = field && field->is_focused();
}

void UI_Manager::onDestroy() {
    // A newer menu may already have put itself in instance, and its reference must survive the end
    // of this one.
    if (instance.get() == this) instance = nullptr;
}

void UI_Manager::onApplicationPause(bool) {
    // Set whichever way the flag goes, on pausing and on resuming. open_page clears it before it
    // sends the player out and reads it afterwards.
    leftApp = true;
}

/* SCREENS */

void UI_Manager::aircraftSelect() {
    state = State::PlaneSelect;
    UpdateUI();
}

void UI_Manager::TrackSelect() {
    state = State::TrackSelect;
    UpdateUI();
}

void UI_Manager::ModeSelect() {
    state = State::ModeChoiceui;
    UpdateUI();
}

void UI_Manager::Customize() {
    state = State::Customize;
    UpdateUI();
}

void UI_Manager::Updateammo() {
    state = State::Updateui;
    UpdateUI();
    set_active(updatePanel, true);
    set_active(mainPanel, false);
}

// Switches its panels itself, because UpdateUI does no panel work for Performanceui. Only the
// camera call is shared with the other screens.
void UI_Manager::Performance() {
    state = State::Performanceui;
    set_active(performancePanel, true);
    set_active(mainPanel, false);
    MenuCamera::show_screen(screen_name(state));
}

// Works as a toggle. Opened from PlaneSelect it remembers that state, and the second press returns
// there. The check also keeps previousState from becoming Settings, which would leave no way back.
void UI_Manager::Settings() {
    if (state == State::Settings) {
        state = previousState;
    } else {
        previousState = state;
        state = State::Settings;
    }
    UpdateUI();
}

void UI_Manager::AchievmentPanelOpen() {
    state = State::Achivementui;
    UpdateUI();
}

void UI_Manager::Chooseaircraft() {
    // Must come before Back, which reads the stored aircraft again and would otherwise return to
    // the earlier choice.
    Stored::set(keys::Selectedaircraft, aircraftIndex);
    Back();
}

// Leaves the current screen for the one it was opened from, which is the main screen for all but
// Settings. On the main screen itself it quits the application, so callers must know the state
// before they use it.
void UI_Manager::Back() {
    switch (state) {
        case State::Main:
            runtime::Application::current().quit();
            break;
        case State::PlaneSelect:
            state = State::Main;
            // Drops an aircraft that was only browsed: if 3 is shown and 1 is stored, the hangar
            // goes back to 1. After Chooseaircraft both are the same request.
            aircraftIndex = stored_aircraft();
            CycleAircrafts(false);
            break;
        case State::Customize:
            // Undone while the state is still Customize, before the refresh below draws the main
            // screen.
            RevertCustomizationChanges();
            state = State::Main;
            break;
        case State::TrackSelect:
        case State::Updateui:
        case State::Performanceui:
        case State::Achivementui:
            state = State::Main;
            break;
        case State::Settings:
            state = previousState;
            break;
        case State::ModeChoiceui:
            // Leaving the mode screen must also end the lobby routine, or it would go on without
            // its screen.
            if (hangarmanager) hangarmanager->StopLobbyRoutine();
            state = State::Main;
            break;
        case State::Login:
        case State::Loading:
        case State::Introui:
            break;
    }
    UpdateUI();
}

void UI_Manager::Logout() {
    // LoginChoice repeats the stored method, so forgetting it keeps the player from being logged
    // in again the same way.
    Stored::remove(keys::LoginMethod);
    state = State::Login;
    UpdateUI();
}

void UI_Manager::AskQuit() {
    set_active(quitPanel, true);
}

void UI_Manager::CancelQuit() {
    set_active(quitPanel, false);
}

void UI_Manager::CloseTourOffer() {
    set_active(tutorialPanel, false);
}

void UI_Manager::FixeMaskRotate(bool bl) {
    MenuCamera::fixe_mask_rotate(bl);
}

/* REFRESH */

void UI_Manager::show_balances() {
    // Without a cloud manager the labels keep the text they have.
    if (!CloudManager::CM) return;
    const PlayerStatistics& s = CloudManager::CM->serverLoadedData.playerstatistics;
    set_text(playerCurrency, std::to_string(s.playercoin));
    set_text(playerRuby, std::to_string(s.playerruby));
}

void UI_Manager::clear_price() {
    set_text(itemPrice, "");
    if (itempriceimage) itempriceimage->set_enabled(false);
}

void UI_Manager::set_menu_state(const char* title) {
    set_text(menuState, title);
}

// Switches the six panels in this list so that at most one of them stays on. updatePanel,
// modechoicePanel and achievementPanel are not in the list, so callers hide those themselves where
// needed.
void UI_Manager::show_only(GameObject* shown) {
    for (const auto* panel : {&mainPanel, &aircraftSelectPanel, &trackSelectPanel, &customizePanel,
                              &settingsPanel, &loadingPanel}) {
        if (*panel) (*panel)->set_active(panel->get() == shown);
    }
    // Needed for a panel outside the list: show_only(updatePanel.get()) turns all six off in the
    // loop and the update panel on here. A null pointer leaves the six hidden.
    if (shown) shown->set_active(true);
}

// Redraws everything that depends on state. The part before the switch applies to all states, and
// the switch then sets the panels for one. It can be called again at any time without changing
// state, and it has to be called after state has changed, not before.
void UI_Manager::UpdateUI() {
    MenuCamera::show_screen(screen_name(state));
    show_balances();
    if (cart) cart->set_enabled(state == State::Customize);
    // The arrows serve both screens on which the player leafs through a row of things.
    const bool carousel = state == State::PlaneSelect || state == State::TrackSelect;
    if (nextArrow) nextArrow->game_object().set_active(carousel);
    if (prevArrow) prevArrow->game_object().set_active(carousel);
    set_active(aircraftStats, state == State::PlaneSelect || state == State::Customize);

    switch (state) {
        // Hides every other screen's panel by name, so it is a sound point to return to from any
        // state, including a tour stopped halfway.
        case State::Main:
            set_active(mainPanel, true);
            set_active(CornerPanel, true);
            hide(loginPanel, promptPanel, modechoicePanel, aircraftSelectPanel, trackSelectPanel,
                 customizePanel, settingsPanel, loadingPanel, updatePanel, performancePanel,
                 onevsPanel, twovsPanel, rewardPanel, achievementPanel);
            if (hangarmanager) hangarmanager->calculatelevelandxp();
            clear_price();
            if (locked) locked->game_object().set_active(false);
            // The main screen shows the stored aircraft, not the last one browsed.
            aircraftIndex = stored_aircraft();
            // The argument must stay false: with true, CycleAircrafts would call UpdateUI, which
            // would come back here without end.
            CycleAircrafts(false);
            break;
        case State::Login:
            // Before a language has been picked the login offers the languages; afterwards it
            // offers the login buttons.
            if (Stored::has(keys::firsttime)) {
                LoginButtonsUI();
            } else {
                LoginlangagesUI();
            }
            set_active(loginPanel, true);
            hide(promptPanel, mainPanel, CornerPanel, modechoicePanel, aircraftSelectPanel,
                 trackSelectPanel, customizePanel, settingsPanel, loadingPanel, updatePanel,
                 performancePanel, onevsPanel, twovsPanel, achievementPanel);
            break;
        case State::PlaneSelect:
            show_only(aircraftSelectPanel.get());
            hide(loginPanel, modechoicePanel, achievementPanel);
            update_aircraft_screen();
            break;
        case State::TrackSelect:
            show_only(trackSelectPanel.get());
            hide(loginPanel, achievementPanel, modechoicePanel);
            set_menu_state("TRACK SELECT");
            update_track_screen();
            break;
        case State::Customize:
            show_only(customizePanel.get());
            hide(loginPanel, performancePanel, achievementPanel);
            if (itempriceimage) itempriceimage->set_enabled(false);
            set_menu_state("CUSTOMIZE");
            update_paint_screen();
            break;
        // The name field is refreshed only while it is not focused, so a refresh does not wipe out
        // what the player is typing.
        case State::Settings:
            show_only(settingsPanel.get());
            hide(loginPanel, achievementPanel);
            clear_price();
            set_menu_state("SETTINGS");
            // The first-play window may have named the pilot since the menu started.
            if (playerName && Stored::has(keys::playername) && !playerName->is_focused())
                playerName->set_text_without_notify(Stored::get(keys::playername));
            if (CloudManager::CM) {
                const PlayerStatistics& s = CloudManager::CM->serverLoadedData.playerstatistics;
                set_text(playerwin, std::to_string(s.playerwins));
                set_text(playerkill, std::to_string(s.playerkills));
            }
            break;
        case State::Loading:
            show_only(loadingPanel.get());
            hide(loginPanel, achievementPanel);
            clear_price();
            break;
        case State::Updateui:
            show_only(updatePanel.get());
            hide(loginPanel, achievementPanel, performancePanel);
            clear_price();
            break;
        case State::ModeChoiceui:
            show_only(modechoicePanel.get());
            set_active(modeMenu, true);
            hide(loginPanel, CornerPanel, onevsPanel, twovsPanel, achievementPanel);
            // Formats the stored float with fmt because std::to_string would write six decimals.
            // With nothing stored the label starts from wave 1.
            set_text(wavenumber, fmt::format("{}", Stored::get(keys::maxwaves, 1.0f)) + " / 20");
            clear_price();
            break;
        case State::Achivementui:
            show_only(achievementPanel.get());
            hide(loginPanel, updatePanel);
            UpdateAchievements();
            break;
        // The panels stay as they are in these two states. Performance switches its own, and
        // onStart sets the intro panel.
        case State::Performanceui:
        case State::Introui:
            break;
    }
}

/* LAUNCHES */

std::string UI_Manager::shown_resource_name() const {
    // An index outside the table gives an empty name instead of reading past its end.
    if (aircraftIndex >= 0 && aircraftIndex < static_cast<int>(menuAircrafts.size()))
        return menuAircrafts[aircraftIndex].resourceName;
    return "";
}

// Launches the mission at trackIndex. Both checks come before the state changes, so a bad index or
// an unlisted scene leaves the menu usable.
void UI_Manager::Play() {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(menuTracks.size())) {
        Log::error("No mission " + std::to_string(trackIndex) + " in the mission table");
        return;
    }
    const std::string scene = menuTracks[trackIndex].sceneName;
    if (!launchable(engine(), scene)) return;
    state = State::Loading;
    UpdateUI();
    // An aircraft that was only browsed must not fly: the index goes back to the stored one before
    // its resource name is saved for the battle.
    aircraftIndex = stored_aircraft();
    Stored::set(keys::Playeraircraft, shown_resource_name());
    Stored::set(keys::mode, 3);
    if (hangarmanager) hangarmanager->loadplayerdata();
    // A second launch replaces the routine of the first, so two of them do not drive the loading
    // bar together.
    if (loading_) stop_routine(loading_);
    loading_ = start_routine(load_scene(scene));
}

// The choice "2WARSHIP_SCENE" names its own scene and every other choice loads "1MODES_SCENE". The
// launch order is the one Play uses.
void UI_Manager::Playmodes(const std::string& modechoice) {
    const std::string scene = modechoice == "2WARSHIP_SCENE" ? "2WARSHIP_SCENE" : "1MODES_SCENE";
    if (!launchable(engine(), scene)) return;
    state = State::Loading;
    UpdateUI();
    aircraftIndex = stored_aircraft();
    Stored::set(keys::Playeraircraft, shown_resource_name());
    // Only these two choices write the mode. For any other, the value stored earlier stays in
    // force.
    if (modechoice == "1Waveandvs" || modechoice == "2WARSHIP_SCENE") Stored::set(keys::mode, 0);
    if (hangarmanager) hangarmanager->loadplayerdata();
    if (loading_) stop_routine(loading_);
    loading_ = start_routine(load_scene(scene));
}

// The scene name is taken by value: the routine goes on after its caller has returned, and a
// reference to the caller's local string would then dangle.
runtime::Routine UI_Manager::load_scene(std::string scene) {
    async = engine().load_scene_async(scene);
    // Moves the bar once a frame until the load ends. The percentage beside it is written by
    // onUpdate from the same async.
    while (!async->is_done()) {
        if (loadingBar) loadingBar->set_fill_amount(async->progress());
        co_await runtime::next_frame();
    }
    if (async->failed()) {
        // The load has said why in the log; the player is not left on a
        // loading screen that never ends.
        async.reset();
        // Leaving Loading matters beyond the picture: while the state is Loading, the
        // ShowMainScreen hook refuses to open the main screen.
        state = State::Main;
        UpdateUI();
    }
}

void UI_Manager::TutorialLoad() {
    // Loads directly, without the Loading state or its progress bar, so a refused launch needs no
    // screen restored.
    if (!launchable(engine(), "3TUTO_SCENE")) return;
    engine().load_scene("3TUTO_SCENE");
}

void UI_Manager::WalkHangar() {
    if (!launchable(engine(), "WALK_SCENE")) return;
    engine().load_scene("WALK_SCENE");
}

/* LOGIN PANEL */

void UI_Manager::LoginlangagesUI() {
    // The language list, the buttons, the loading sign and the error share the login panel. Each
    // of these three methods shows one and hides the others, so they can be called in any order.
    set_active(LangagesLogin, true);
    hide(ErrorLogin, LoginLoading, LoginButtons);
}

void UI_Manager::LoginButtonsUI() {
    set_active(LoginButtons, true);
    hide(ErrorLogin, LoginLoading, LangagesLogin);
}

void UI_Manager::LoginLoadingUI() {
    set_active(LoginLoading, true);
    // The recovery form is closed as well, since a login now in progress would otherwise run
    // behind it.
    hide(ErrorLogin, LoginButtons, LangagesLogin, recoverPanel);
}

void UI_Manager::LoginAsGuest() {
    if (CloudManager::CM) {
        CloudManager::CM->MobileIdLogin();
    } else {
        Log::error("No cloud manager to log in with");
    }
}

void UI_Manager::LoginWithFacebook() {
    if (CloudManager::CM) {
        CloudManager::CM->LoginWithFacebook();
    } else {
        Log::error("No cloud manager to log in with");
    }
}

// Repeats the login method used last time. With none stored, or with a name it does not know,
// nothing happens and the player chooses by button.
void UI_Manager::LoginChoice() {
    if (!Stored::has(keys::LoginMethod)) return;
    const std::string method = Stored::get(keys::LoginMethod);
    if (method == "guest") {
        LoginAsGuest();
    } else if (method == "facebook") {
        LoginWithFacebook();
    }
}

void UI_Manager::SetLangagefirst(const std::string& choice) {
    SetLangage(choice);
    // Marks the first run as done: from now on the Login state shows the buttons instead of the
    // languages, and onStart leaves out the intro and the tour offer.
    Stored::set(keys::firsttime, "true");
    LoginButtonsUI();
}

void UI_Manager::SetLangage(const std::string& choice) {
    // An unknown name is refused before it is stored, so a mistyped operation argument cannot
    // replace the language in use.
    if (std::find(std::begin(kLanguages), std::end(kLanguages), choice) == std::end(kLanguages)) {
        Log::error("No language \"" + choice + "\"");
        return;
    }
    Stored::set(keys::langage, choice);
    if (LangageManager::instance) LangageManager::instance->SwitchToLangage(choice);
}

void UI_Manager::LoginorAPIError() {
    // A new error restarts the routine, so the message stays for the full two seconds after the
    // latest one.
    if (login_error_) stop_routine(login_error_);
    login_error_ = start_routine(login_error());
}

runtime::Routine UI_Manager::login_error() {
    state = State::Login;
    // Must run before the error is shown, because the Login case of UpdateUI hides ErrorLogin and
    // brings up the buttons or the languages.
    UpdateUI();
    set_active(ErrorLogin, true);
    hide(LoginLoading, LoginButtons, LangagesLogin);
    // The message stands alone for two seconds, then the buttons return so that the player can try
    // again.
    co_await runtime::wait_seconds(2.0);
    set_active(ErrorLogin, false);
    set_active(LoginButtons, true);
}

void UI_Manager::OpenRecoverForm() {
    set_active(recoverPanel, true);
}

void UI_Manager::CloseRecoverForm() {
    set_active(recoverPanel, false);
}

void UI_Manager::OpenAddLogin() {
    set_active(addLoginPanel, true);
}

void UI_Manager::CloseAddLogin() {
    set_active(addLoginPanel, false);
}

/* SETTINGS */

void UI_Manager::restore_music_volume() {
    // Also called when the tour ends or is stopped, since PlayTutorials turns the music down
    // without touching the stored volume.
    if (musicsource) musicsource->volume = Stored::get(keys::MusicVolume);
}

// Attaches the handlers of the settings controls. It belongs in onStart, once: a second call would
// add each listener again, and every change would then be handled twice.
void UI_Manager::attach_settings_controls() {
    runtime::Ref<UI_Manager> self(this);
    // Wraps a method without arguments as a slider listener. The reported value is ignored,
    // because the methods read the slider themselves. get() is needed since ->* works on the plain
    // pointer.
    auto on_change = [self](void (UI_Manager::*operation)()) {
        return [self, operation](const float&) {
            if (self) (self.get()->*operation)();
        };
    };
    if (musicvolume)
        musicvolume->onValueChanged.add_listener(on_change(&UI_Manager::SetMusicFromSlider));
    if (uivolume) uivolume->onValueChanged.add_listener(on_change(&UI_Manager::SetUIFromSlider));
    if (gameplayvolume)
        gameplayvolume->onValueChanged.add_listener(on_change(&UI_Manager::SetGameplayFromSlider));
    if (playerName)
        playerName->onEndEdit.add_listener([self](const std::string&) {
            if (self) self->SetPlayerNameFromInputField();
        });
    runtime::QualitySettings& quality = runtime::QualitySettings::current();
    if (graphicLevel) {
        // Options set beforehand are kept; only an empty list is filled with the quality level
        // names. The chosen position is used as the level, so the options must follow the order of
        // the levels.
        if (graphicLevel->options.empty()) graphicLevel->add_options(quality.names());
        graphicLevel->set_value_without_notify(quality.level());
        graphicLevel->onValueChanged.add_listener([self](const int&) {
            if (self) self->GetGrahicLevelFromDropdown();
        });
    }
    for (std::size_t i = 0; i < graphicstoggle.size(); ++i) {
        if (!graphicstoggle[i]) continue;
        // A toggle's position is its graphics level. Only switching on counts, so the toggle that
        // goes off in the same change does not set a level of its own.
        graphicstoggle[i]->onValueChanged.add_listener([self, i](const bool& on) {
            if (self && on) self->SetGraphicsQuality(static_cast<int>(i));
        });
    }
    const int shown = Stored::get(keys::GraphicLevel);
    if (shown >= 0 && shown < static_cast<int>(graphicstoggle.size()) && graphicstoggle[shown])
        graphicstoggle[shown]->set_is_on_without_notify(true);
    const std::string control = Stored::get(keys::controlchoice);
    // The toggles are matched to kControlChoices by position, so the two must have the same order.
    // Toggles beyond the last choice get neither a state nor a listener.
    for (std::size_t i = 0; i < controltoggles.size() && i < std::size(kControlChoices); ++i) {
        if (!controltoggles[i]) continue;
        const std::string choice(kControlChoices[i]);
        controltoggles[i]->set_is_on_without_notify(choice == control);
        controltoggles[i]->onValueChanged.add_listener([self, choice](const bool& on) {
            if (self && on) self->ControlType(choice);
        });
    }
}

void UI_Manager::SetMusicFromSlider() {
    if (!musicvolume) return;
    // Stored first, because SetSound is given only the name of the key and not the new volume.
    Stored::set(keys::MusicVolume, musicvolume->value);
    if (musicsource) musicsource->volume = musicvolume->value;
    if (SoundManager::instance)
        SoundManager::instance->SetSound(std::string(keys::MusicVolume.name));
}

void UI_Manager::SetUIFromSlider() {
    if (!uivolume) return;
    Stored::set(keys::UiVolume, uivolume->value);
    if (uisource) uisource->volume = uivolume->value;
    if (SoundManager::instance) SoundManager::instance->SetSound(std::string(keys::UiVolume.name));
}

void UI_Manager::SetGameplayFromSlider() {
    if (!gameplayvolume) return;
    Stored::set(keys::GameplayVolume, gameplayvolume->value);
    if (SoundManager::instance)
        SoundManager::instance->SetSound(std::string(keys::GameplayVolume.name));
}

// Runs when editing of the name ends. The new name is stored only after the service has accepted
// it; every refusal puts the old name back in the field and shows the reason beside it.
void UI_Manager::SetPlayerNameFromInputField() {
    if (!playerName) return;
    const std::string stored = Stored::has(keys::playername) ? Stored::get(keys::playername) : "";
    const std::string typed = playerName->text;
    // Editing can end without a change, and the service need not be asked then.
    if (typed == stored) return;
    // Holds a bare this because it is also used directly in this method. The callback below may
    // come late, so it has to test self before calling it.
    auto refuse = [this, stored](const std::string& why) {
        Log::info("Pilot name not changed: " + why);
        if (playerName) playerName->set_text_without_notify(stored);
        set_text(playerNameMessage, why);
    };
    if (typed.empty()) {
        refuse(LangageManager::phrase("A pilot needs a name."));
        return;
    }
    // The name is the account's user name too, which the service keeps unique.
    CloudManager* cm = CloudManager::CM.get();
    if (!cm || !cm->has_session()) {
        refuse(LangageManager::phrase("Not signed in: your name was not saved."));
        return;
    }
    set_text(playerNameMessage, LangageManager::phrase("Saving your name..."));
    runtime::Ref<UI_Manager> self(this);
    // A null error means success. Two error codes have wording of their own, and any other code is
    // shown as it came.
    cm->SetPlayerName(typed, [self, typed, refuse](const runtime::BackendError* error) {
        if (!self) return;
        if (!error) {
            Stored::set(keys::playername, typed);
            set_text(self->playerNameMessage, "");
            if (self->hangarmanager) self->hangarmanager->Changename();
        } else if (error->code == "UsernameTaken") {
            refuse("\"" + typed + "\" is taken by another pilot.");
        } else if (error->code == "InvalidRequest") {
            refuse(LangageManager::phrase(
                "A name has 3 to 20 letters, digits, - or _, without spaces."));
        } else {
            refuse("Your name could not be saved (" + error->code + ").");
        }
    });
}

void UI_Manager::GetGrahicLevelFromDropdown() {
    if (graphicLevel) SetGraphicsQuality(graphicLevel->value);
}

// Sets the level and brings the dropdown, the toggles and the stored value into line with it. The
// controls are updated without notifying, since their listeners call this method again.
void UI_Manager::SetGraphicsQuality(int level) {
    runtime::QualitySettings& quality = runtime::QualitySettings::current();
    quality.set_level(level, applyExpensiveGraphicChanges);
    // A level outside the list was clamped to it: the level in use is stored.
    const int used = quality.level();
    // Stores what is in use, not what was asked for: of 6 levels, a request for 9 ends as 5, and 5
    // is stored.
    Stored::set(keys::GraphicLevel, used);
    if (graphicLevel) graphicLevel->set_value_without_notify(used);
    for (std::size_t i = 0; i < graphicstoggle.size(); ++i)
        if (graphicstoggle[i])
            graphicstoggle[i]->set_is_on_without_notify(static_cast<int>(i) == used);
}

void UI_Manager::ControlType(const std::string& choice) {
    // Refusing an unknown scheme keeps the stored choice one that attach_settings_controls can
    // match to a toggle.
    if (std::find(std::begin(kControlChoices), std::end(kControlChoices), choice) ==
        std::end(kControlChoices)) {
        Log::error("No control scheme \"" + choice + "\"");
        return;
    }
    Stored::set(keys::controlchoice, choice);
}

void UI_Manager::settingsswitch(int switching) {
    // Takes the longer of the two lists, so 4 buttons and 5 pages make 5 tabs. Each list is
    // therefore checked against its own length inside the loop.
    const int tabs = static_cast<int>(std::max(settingbuttons.size(), onglets.size()));
    if (switching < 0 || switching >= tabs) {
        Log::error("No settings tab " + std::to_string(switching));
        return;
    }
    for (int i = 0; i < tabs; ++i) {
        const bool chosen = i == switching;
        if (i < static_cast<int>(settingbuttons.size()) && settingbuttons[i]) {
            if (auto* image = settingbuttons[i]->get_component<runtime::Image>())
                image->sprite = chosen ? settinglight : settingdark;
        }
        if (i < static_cast<int>(onglets.size())) set_active(onglets[i], chosen);
    }
}

/* ACHIEVEMENTS */

namespace {

// The goal of an achievement: a level to reach, or kills; any index past the
// table is the last goal.
struct Goal {
    // True compares the target with the player's level, false with the number of kills.
    bool level;
    int target;
};
Goal goal_of(int index) {
    switch (index) {
        case 0:
            return {true, 5};
        case 1:
            return {true, 10};
        case 2:
            return {false, 40};
        default:
            return {false, 80};
    }
}

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void erase(std::vector<int>& list, int value) {
    // Removes every occurrence and does nothing when the value is absent, so callers need not
    // check first.
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

constexpr runtime::Color kMedalGrey{0.462f, 0.462f, 0.462f, 1.0f};

}  // namespace

void UI_Manager::UpdateAchievements() {
    // Hidden first, so an early return leaves no button behind that would collect something.
    set_active(getachievement, false);
    // A screen without reward tables has no achievements to show.
    if (rubyrewardsum.empty() && coinrewardsum.empty()) return;
    // Opens with the first achievement in the centre; this also sets the progress bar and the
    // collect button.
    Loadachievement(0);
    if (!CloudManager::CM) return;
    const PlayerStatistics& s = CloudManager::CM->serverLoadedData.playerstatistics;
    // A medal shines once its goal is reached.
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        if (!achievements[i]) continue;
        const Goal goal = goal_of(static_cast<int>(i));
        const bool reached = (goal.level ? s.playerlevel : s.playerkills) >= goal.target;
        achievements[i]->color = reached ? runtime::Color::white() : kMedalGrey;
    }
}

// Tells whether the goal is reached and, on the way, draws the progress bar for that achievement.
// Callers that want only the answer still move the bar.
bool UI_Manager::AchievementCheck(int index) {
    if (!CloudManager::CM) return false;
    const PlayerStatistics& s = CloudManager::CM->serverLoadedData.playerstatistics;
    const Goal goal = goal_of(index);
    // The bar shows value over target: level 3 towards level 5 fills 0.6. Both are made floats
    // first, since the integer division 3 / 5 would give 0.
    const int value = goal.level ? s.playerlevel : s.playerkills;
    if (Fillachievement)
        Fillachievement->set_fill_amount(static_cast<float>(value) /
                                         static_cast<float>(goal.target));
    return value >= goal.target;
}

// Puts one achievement in the centre. The index has to exist in both reward tables; a missing
// medal picture only leaves the previous one standing.
void UI_Manager::Loadachievement(int index) {
    if (index < 0 || index >= static_cast<int>(rubyrewardsum.size()) ||
        index >= static_cast<int>(coinrewardsum.size())) {
        Log::error("No achievement " + std::to_string(index) + " in the reward tables");
        return;
    }
    if (center && index < static_cast<int>(medals.size())) center->sprite = medals[index];
    set_text(rubyreward, std::to_string(rubyrewardsum[index]));
    set_text(coinreward, std::to_string(coinrewardsum[index]));
    if (Fillachievement) Fillachievement->game_object().set_active(true);
    // The button collects the achievement shown, and only one that is due.
    const bool due = AchievementCheck(index) && !Stored::has(keys::achievementunlocked(index)) &&
                     !contains(collecting_, index);
    // AchievementCheck stands first in the condition above so that the bar is drawn even for an
    // achievement already collected. Placed later, it would be skipped by the short circuit.
    set_active(getachievement, due);
    // Remembered for GetAchievement, which takes no argument. When nothing is due the old index
    // stays, but the button is hidden.
    if (due) activatedachievement = index;
}

void UI_Manager::GetAchievement() {
    const int index = activatedachievement;
    if (index < 0 || index >= static_cast<int>(rubyrewardsum.size()) ||
        index >= static_cast<int>(coinrewardsum.size())) {
        Log::error("No achievement " + std::to_string(index) + " in the reward tables");
        return;
    }
    // Hidden before anything is asked of the service, so a second press finds no button. The
    // checks that follow cover a call that arrives all the same.
    set_active(getachievement, false);
    if (Stored::has(keys::achievementunlocked(index)) || contains(collecting_, index) ||
        !AchievementCheck(index))
        return;
    if (!CloudManager::CM) {
        Log::error("No cloud manager to collect achievement " + std::to_string(index) + " with");
        return;
    }
    // Marks the grant as under way until the service has answered. Loadachievement reads this list
    // too, so leafing away and back does not bring the button up again meanwhile.
    collecting_.push_back(index);
    // An index still in coins_given_ had its coins granted in an earlier attempt, so this one
    // starts with the rubies.
    grant_achievement(index, contains(coins_given_, index));
}

// The coins first, then the rubies; the achievement is marked collected only
// when the service has granted both, so a refused grant is offered again
// (without the coins a second time when only the rubies failed).
void UI_Manager::grant_achievement(int index, bool coins_given) {
    runtime::Ref<UI_Manager> self(this);
    // Taking the index out of collecting_ makes the achievement due again. The button returns at
    // once only if the player is still on the achievements screen.
    auto refused = [self, index](const runtime::BackendError& error) {
        if (!self) return;
        Log::warning("The reward of achievement " + std::to_string(index) + " was not granted (" +
                     error.code + "); it is offered again");
        erase(self->collecting_, index);
        if (self->state == State::Achivementui) self->Loadachievement(index);
    };
    CloudManager* cm = CloudManager::CM.get();
    // Tested again here because this method is also re-entered from the coin callback, when the
    // manager may have gone since GetAchievement checked it.
    if (!cm) {
        erase(collecting_, index);
        Log::error("No cloud manager to collect achievement " + std::to_string(index) + " with");
        return;
    }
    // With 100 coins and 5 rubies, the first pass asks for the coins and returns. Its callback
    // notes the index in coins_given_ and calls again with true, and the second pass asks for the
    // rubies.
    if (!coins_given && coinrewardsum[index] > 0) {
        cm->AddInGameCurrency("CO", coinrewardsum[index],
                              [self, index, refused](const runtime::BackendError* error) {
                                  if (!self) return;
                                  if (error) return refused(*error);
                                  self->coins_given_.push_back(index);
                                  self->grant_achievement(index, true);
                              });
        return;
    }
    auto collected = [self, index] {
        if (!self) return;
        // The lasting mark that the reward was paid, which Loadachievement and GetAchievement look
        // for. The two working lists are cleared only after it is written.
        Stored::set_int(keys::achievementunlocked(index), 1);
        erase(self->collecting_, index);
        erase(self->coins_given_, index);
        Log::info("Achievement " + std::to_string(index) + " collected");
        if (self->state == State::Achivementui) self->Loadachievement(index);
    };
    // A reward without rubies is complete at this point, so no request for a zero amount is sent.
    if (rubyrewardsum[index] <= 0) return collected();
    cm->AddInGameCurrency("RU", rubyrewardsum[index],
                          [self, refused, collected](const runtime::BackendError* error) {
                              if (!self) return;
                              if (error) return refused(*error);
                              collected();
                          });
}

void UI_Manager::OpenReward() {
    set_active(rewardPanel, true);
}

void UI_Manager::CloseReward() {
    set_active(rewardPanel, false);
}

/* RATING AND SOCIAL PAGES */

void UI_Manager::RatingPanelChoice() {
    // Asks four seconds after the start unless the key rated exists, which RateButton sets. The
    // method is passed by name, so the string must match the one registered in describe.
    if (!Stored::has(keys::rated)) invoke("OfferRating", 4.0);
}

// The question waits for the main screen: it never covers the login, a lobby
// counting down or a screen the player is busy with.
void UI_Manager::OfferRating() {
    const bool busy = (quitPanel && quitPanel->active_self()) ||
                      (tutorialwindow && tutorialwindow->active_self());
    if (state == State::Main && !busy) {
        ShowRatingWindow();
    } else {
        // Tries again every second until the main screen is free, without a limit on the attempts.
        invoke("OfferRating", 1.0);
    }
}

void UI_Manager::ShowRatingWindow() {
    set_active(ratewindow, true);
    // Every opening starts with starsprites[0] on all the stars, whatever was picked before.
    for (auto& star : stars)
        if (star && !starsprites.empty()) star->sprite = starsprites[0];
}

void UI_Manager::CloseRatingWindow() {
    set_active(ratewindow, false);
}

void UI_Manager::SetStarsRating(int nb) {
    // One or two full stars set this key, and RateButton then closes the window without opening
    // the store page.
    if (nb <= 1) Stored::set(keys::disablerate, "true");
    if (starsprites.size() < 2) {
        Log::error("The rating window needs an empty and a full star picture");
        return;
    }
    // nb counts from 0: with nb = 2, stars 0, 1 and 2 get the full picture and the later ones the
    // empty one.
    for (int i = 0; i < static_cast<int>(stars.size()); ++i)
        if (stars[i]) stars[i]->sprite = starsprites[i <= nb ? 1 : 0];
}

void UI_Manager::RateButton() {
    if (Stored::has(keys::disablerate)) {
        Log::info("Disabled for low rating");
    } else if (bundleid.empty()) {
        Log::error("No store identifier (bundleid) to open the store page with");
    } else {
        Stored::set(keys::rated, "true");
        OpenURL("market://details?id=" + bundleid);
    }
    // The window closes in all three cases, also when no store page could be opened.
    if (ratewindow && ratewindow->active_self()) ratewindow->set_active(false);
}

void UI_Manager::OpenFacebook() {
    // Both pages share one routine handle and the leftApp flag, so an earlier attempt has to stop
    // before another begins.
    if (page_) stop_routine(page_);
    page_ = start_routine(open_page(facebookapp, facebookweb));
}

void UI_Manager::OpenInstagram() {
    if (page_) stop_routine(page_);
    page_ = start_routine(open_page(instagramapp, instagramweb));
}

// The network's own application opens its address and pauses the game; when
// nothing paused it within a second, the web page opens instead.
runtime::Routine UI_Manager::open_page(std::string app_address, std::string web_address) {
    // Cleared first, or a pause from earlier would count as the application having opened. With an
    // empty app address there is no wait, and the web page opens straight away.
    leftApp = false;
    if (!app_address.empty()) {
        OpenURL(app_address);
        co_await runtime::wait_seconds(1.0);
    }
    if (leftApp) {
        leftApp = false;
    } else {
        OpenURL(web_address);
    }
}

void UI_Manager::OpenURL(const std::string& site) {
    runtime::Application::current().open_url(site);
}

/* MENU TOUR */

void UI_Manager::PlayTutorials() {
    // Lowers the music under the narration but never raises it: a stored 0.8 becomes 0.2, while
    // 0.1 stays 0.1.
    if (musicsource) musicsource->volume = std::min(0.2f, Stored::get(keys::MusicVolume));
    set_active(tutorialPanel, false);
    const std::string langage = Stored::get(keys::langage);
    // Arabic and Spanish have their own narration; every other language, French and Chinese
    // included, hears the English one.
    clipstutorial = langage == "Arabic"    ? clipsArabic
                    : langage == "Spanish" ? clipsSpanish
                                           : clipsEnglish;
    set_active(tutorialwindow, true);
    // Clears what an interrupted tour may have left showing, before the new one starts at its
    // first step.
    for (auto& arrow : arrows) set_active(arrow, false);
    for (auto& caption : tourcaptions) set_active(caption, false);
    set_active(loadtutoscene, false);
    if (tourRoutine) stop_routine(tourRoutine);
    tourRoutine = start_routine(tour());
}

void UI_Manager::show_tour_step(int step, bool shown) {
    if (step < static_cast<int>(arrows.size())) set_active(arrows[step], shown);
    set_active(tutorialtitle, shown);
}

runtime::Routine UI_Manager::tour() {
    // A missing clip is reported and gives an empty resource, so the tour goes on with captions
    // alone.
    auto clip = [this](int i) -> runtime::Resource<runtime::AudioClip> {
        if (i < static_cast<int>(clipstutorial.size()) && clipstutorial[i]) return clipstutorial[i];
        Log::warning("The menu tour has no narration clip " + std::to_string(i) +
                     "; the step is shown without it");
        return {};
    };
    auto speak = [this](const runtime::Resource<runtime::AudioClip>& c) {
        if (!c || !audiosource) return;
        audiosource->clip = c;
        audiosource->play();
    };
    auto caption = [this](int i, bool shown) {
        if (i < static_cast<int>(tourcaptions.size())) set_active(tourcaptions[i], shown);
    };
    // Each step points at a control with its arrow for two seconds, opens the matching screen,
    // lets the narration finish and then returns to the main screen for the next step.
    for (int i = 0; i < 6; ++i) {
        const runtime::Resource<runtime::AudioClip> spoken = clip(i);
        show_tour_step(i, true);
        caption(i, true);
        speak(spoken);
        co_await runtime::wait_seconds(2.0);
        show_tour_step(i, false);
        switch (i) {
            case 0:
                state = State::PlaneSelect;
                UpdateUI();
                break;
            case 1:
                Updateammo();
                break;
            case 2:
                Performance();
                break;
            case 3:
                OpenReward();
                break;
            case 5:
                state = State::ModeChoiceui;
                UpdateUI();
                break;
            default:
                break;
        }
        const double length = spoken ? spoken->length() : 0.0;
        // Two seconds have already passed, so the caption ends one second after the narration: a
        // clip of 5 seconds waits 4 more, 6 in all. The lower bound of 0 covers short and missing
        // clips.
        co_await runtime::wait_seconds(std::max(0.0, length - 1.0));
        caption(i, false);
        // Steps 3 and 4 open no screen of their own and leave the state at Main, where Back would
        // quit the application. They therefore tidy up by hand, and only the other steps use Back.
        if (i == 3) {
            CloseReward();
        } else if (i == 4) {
            state = State::Main;
            aircraftIndex = stored_aircraft();
            CycleAircrafts(false);
            UpdateUI();
        } else {
            Back();
        }
    }
    // The closing caption and narration stay up together with loadtutoscene; the window remains
    // until Stopthetutorial closes it.
    caption(6, true);
    speak(clip(6));
    set_active(loadtutoscene, true);
    restore_music_volume();
}

void UI_Manager::Stopthetutorial() {
    // Stopped first, so that the routine cannot change the screen again after the main screen is
    // restored below.
    if (tourRoutine) stop_routine(tourRoutine);
    tourRoutine = {};
    set_active(tutorialwindow, false);
    restore_music_volume();
    state = State::Main;
    UpdateUI();
}

/* AIRCRAFT IN THE HANGAR */

int UI_Manager::stored_aircraft() const {
    int stored = Stored::get(keys::Selectedaircraft);
    // A stored index can exceed the table, for example 7 with 5 aircraft, and becomes 0 here. The
    // result still passes through owned_or_fallback, so callers should use this method and not
    // read the key directly.
    if (!menuAircrafts.empty() && stored >= static_cast<int>(menuAircrafts.size())) {
        Log::warning("The stored aircraft " + std::to_string(stored) +
                     " is not in the hangar; aircraft 0 is shown");
        stored = 0;
    }
    return owned_or_fallback(stored);
}

// Makes the aircraft at aircraftIndex the only visible one. An index outside the table changes
// nothing, so the previous aircraft stays in view. Pass false where UpdateUI is the caller or is
// called next.
void UI_Manager::CycleAircrafts(bool update) {
    const int count = static_cast<int>(menuAircrafts.size());
    if (aircraftIndex >= 0 && aircraftIndex < count) {
        for (MenuAircraft& a : menuAircrafts) set_active(a.aircraft, false);
        GameObject* shown = menuAircrafts[aircraftIndex].aircraft.get();
        // The arrows and SelectPlane set prevAircraftIndex just before they change the index; if
        // it is out of range, the new aircraft keeps its own rotation.
        GameObject* before = prevAircraftIndex >= 0 && prevAircraftIndex < count
                                 ? menuAircrafts[prevAircraftIndex].aircraft.get()
                                 : nullptr;
        // The turntable keeps its angle across the change.
        if (shown && before && before != shown)
            shown->transform().set_rotation(before->transform().rotation());
        if (shown) shown->set_active(true);
    }
    if (update) UpdateUI();
}

void UI_Manager::ActivatePlane() {
    CycleAircrafts(true);
}

void UI_Manager::NextArrow() {
    if (state != State::PlaneSelect || menuAircrafts.empty()) return;
    // Must be saved before the index moves, as CycleAircrafts takes the rotation from it.
    prevAircraftIndex = aircraftIndex;
    // Wraps at the end: with 5 aircraft, 4 is followed by 0.
    aircraftIndex =
        aircraftIndex + 1 >= static_cast<int>(menuAircrafts.size()) ? 0 : aircraftIndex + 1;
    CycleAircrafts(true);
}

void UI_Manager::PreviousArrow() {
    if (state != State::PlaneSelect || menuAircrafts.empty()) return;
    prevAircraftIndex = aircraftIndex;
    // Wraps the other way: with 5 aircraft, 0 is followed by 4.
    aircraftIndex =
        aircraftIndex <= 0 ? static_cast<int>(menuAircrafts.size()) - 1 : aircraftIndex - 1;
    CycleAircrafts(true);
}

void UI_Manager::SelectPlane(int p) {
    // Choosing the aircraft already shown changes nothing and keeps prevAircraftIndex as it is.
    if (p == aircraftIndex) return;
    if (p < 0 || p >= static_cast<int>(menuAircrafts.size())) {
        Log::error("No aircraft " + std::to_string(p) + " in the hangar");
        return;
    }
    prevAircraftIndex = aircraftIndex;
    aircraftIndex = p;
    CycleAircrafts(true);
}

/* LOBBY CARDS */

void UI_Manager::SetVselements(const playersdata& data, vsuielement& card, bool) {
    // Fills one lobby card from a player's data and switches on the parts VsUiDisable had hidden.
    // The last parameter is unnamed and has no effect.
    set_text(card.name, data.name);
    set_text(card.level, "Level: " + std::to_string(data.level));
    if (card.picture) {
        card.picture->game_object().set_active(true);
        card.picture->sprite = data.photo;
    }
    if (card.badge) {
        card.badge->sprite = data.badge;
        card.badge->game_object().set_active(true);
    }
    if (card.screenshot) {
        card.screenshot->set_active(true);
        if (auto* image = card.screenshot->get_component<runtime::Image>()) {
            const int index = GetPhotoIndex("aircraft " + std::to_string(data.aircraft) +
                                            " texture " + std::to_string(data.texture));
            // GetPhotoIndex answers 0 even for an empty list, so the bound is checked before the
            // picture is taken.
            if (index < static_cast<int>(enemyscreens.size())) image->sprite = enemyscreens[index];
        }
    }
}

void UI_Manager::VsUiDisable(vsuielement& card) {
    // Puts a card back to its waiting look, with "..." for the name. Sprites are cleared as well
    // as hidden, so the last opponent's picture cannot flash up when the card is used again.
    set_text(card.level, "");
    set_text(card.name, "...");
    if (card.picture) {
        card.picture->sprite = {};
        card.picture->game_object().set_active(false);
    }
    if (card.badge) {
        card.badge->sprite = {};
        card.badge->game_object().set_active(false);
    }
    set_active(card.screenshot, false);
}

void UI_Manager::SetvsoneCycle(bool on) {
    for (auto& cycle : loadingcyclesone) set_active(cycle, on);
}

void UI_Manager::SetvstwoCycle(bool on) {
    for (auto& cycle : loadingcyclestwo) set_active(cycle, on);
}

// Finds a picture by its exact name and takes the first match. An unknown name gives 0, so a card
// shows the first picture rather than none, and callers cannot tell this from a real match at 0.
int UI_Manager::GetPhotoIndex(const std::string& name) const {
    for (std::size_t i = 0; i < enemyscreens.size(); ++i) {
        if (enemyscreens[i] && enemyscreens[i]->name == name) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace MAINCONTROLLER
