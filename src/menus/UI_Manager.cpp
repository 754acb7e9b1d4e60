#include "menus/UI_Manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "menus/Hangar_Manager.h"
#include "profile/CloudManager.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/ResourceFile.h"
#include "runtime/Scene.h"
#include "runtime/input/Input.h"
#include "runtime/services/Application.h"
#include "runtime/ui/EventSystem.h"
#include "runtime/ui/InputField.h"

namespace MAINCONTROLLER {

using runtime::GameObject;
using runtime::Log;

runtime::Ref<UI_Manager> UI_Manager::instance;

namespace {
constexpr const char* kPaintSchemes = "Screenshots/PaintSchemes";
}  // namespace

namespace {

void set_active(const runtime::Ref<GameObject>& object, bool active) {
    if (object) object->set_active(active);
}

template <class... Objects>
void hide(const Objects&... objects) {
    (set_active(objects, false), ...);
}

void set_text(const runtime::Ref<runtime::Text>& label, const std::string& text) {
    if (label) label->set_text(text);
}

// The scene a launch names must be in the build list; otherwise the launch
// is refused with a line saying so, and the menu stays where it is.
bool launchable(runtime::Engine& engine, const std::string& scene) {
    if (engine.build_index_of(scene) >= 0) return true;
    Log::error("The scene \"" + scene + "\" is not in the build list; nothing was launched");
    return false;
}

}  // namespace

void UI_Manager::describe(runtime::TypeBuilder<UI_Manager>& t) {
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
    t.operation<bool>("CycleAircrafts", &UI_Manager::CycleAircrafts);
    t.operation("ActivatePlane", &UI_Manager::ActivatePlane);
    t.operation("NextArrow", &UI_Manager::NextArrow);
    t.operation("PreviousArrow", &UI_Manager::PreviousArrow);
    t.operation<int>("SelectPlane", &UI_Manager::SelectPlane);
    describe_shop(t);
}

/* LIFECYCLE */

void UI_Manager::onCreate() {
    instance = this;
    LoadValues();
    try {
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
    if (!resources.exists(kPaintSchemes)) return;
    const runtime::ResourceFile file = resources.read(kPaintSchemes);
    auto list = [&](const char* key) {
        auto it = file.content.find(key);
        if (it == file.content.end() || !it->is_array() || it->empty())
            throw runtime::DataError(file.file, "", key, "expected a list of colours");
        return *it;
    };
    const runtime::json accents = list("aircraft"), paints = list("paints");
    for (std::size_t a = 0; a < accents.size(); ++a) {
        for (std::size_t p = 0; p < paints.size(); ++p) {
            const std::string name =
                "aircraft " + std::to_string(a) + " texture " + std::to_string(p);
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

void UI_Manager::LoadValues() {
    aircraftIndex = 0;
    if (Stored::has(keys::Selectedaircraft)) aircraftIndex = stored_aircraft();
}

void UI_Manager::onStart() {
    state = State::Login;
    const bool returning = Stored::has(keys::firsttime);
    set_active(introPanel, !returning);
    set_active(tutorialPanel, !returning);
    hide(quitPanel, recoverPanel, addLoginPanel);

    runtime::Ref<UI_Manager> self(this);
    CloudManager::MenuHooks hooks;
    hooks.LoginLoadingUI = [self] {
        if (self) self->LoginLoadingUI();
    };
    hooks.LoginButtonsUI = [self] {
        if (self) self->LoginButtonsUI();
    };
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
    hooks.StatisticsLoaded = [self] {
        if (self && self->state == State::Main) self->UpdateUI();
    };
    CloudManager::link_menu(*this, std::move(hooks));
    LoadCustomizations();
    // The hangar shows the chosen aircraft behind the login too.
    CycleAircrafts(false);
    UpdateUI();
}

void UI_Manager::onUpdate() {
    LerpStats();
    if (state == State::Loading && async && loadingText)
        loadingText->set_text(fmt::format("{}%", static_cast<int>(async->progress() * 100.0f)));
    if (!escape_pressed()) return;
    // Escape is the back key: it closes what is open on top first.
    if (quitPanel && quitPanel->active_self()) {
        CancelQuit();
    } else if (recoverPanel && recoverPanel->active_in_hierarchy()) {
        CloseRecoverForm();
    } else if (addLoginPanel && addLoginPanel->active_in_hierarchy()) {
        CloseAddLogin();
    } else if (state == State::Main) {
        AskQuit();
    } else if (state == State::ModeChoiceui && hangarmanager && hangarmanager->timemode != 0) {
        // The countdown cannot be cancelled: its back button is hidden.
    } else {
        Back();
    }
}

bool UI_Manager::escape_pressed() const {
    // Escape that ends the typing in a field is that field's.
    return runtime::Input::get_key_down(runtime::KeyCode::Escape) && !editing_;
}

void UI_Manager::onLateUpdate() {
    auto* events = engine().find_service<runtime::EventSystem>();
    auto* field = events ? dynamic_cast<runtime::InputField*>(events->selected()) : nullptr;
    editing_ = field && field->is_focused();
}

void UI_Manager::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void UI_Manager::onApplicationPause(bool) {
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

void UI_Manager::Performance() {
    state = State::Performanceui;
    set_active(performancePanel, true);
    set_active(mainPanel, false);
}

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
    Stored::set(keys::Selectedaircraft, aircraftIndex);
    Back();
}

void UI_Manager::Back() {
    switch (state) {
        case State::Main:
            runtime::Application::current().quit();
            break;
        case State::PlaneSelect:
            state = State::Main;
            aircraftIndex = stored_aircraft();
            CycleAircrafts(false);
            break;
        case State::Customize:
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

/* REFRESH */

void UI_Manager::show_balances() {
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

void UI_Manager::show_only(GameObject* shown) {
    for (const auto* panel : {&mainPanel, &aircraftSelectPanel, &trackSelectPanel, &customizePanel,
                              &settingsPanel, &loadingPanel}) {
        if (*panel) (*panel)->set_active(panel->get() == shown);
    }
    if (shown) shown->set_active(true);
}

void UI_Manager::UpdateUI() {
    show_balances();
    if (cart) cart->set_enabled(state == State::Customize);
    const bool carousel = state == State::PlaneSelect || state == State::TrackSelect;
    if (nextArrow) nextArrow->game_object().set_active(carousel);
    if (prevArrow) prevArrow->game_object().set_active(carousel);
    set_active(aircraftStats, state == State::PlaneSelect || state == State::Customize);

    switch (state) {
        case State::Main:
            set_active(mainPanel, true);
            set_active(CornerPanel, true);
            hide(loginPanel, promptPanel, modechoicePanel, aircraftSelectPanel, trackSelectPanel,
                 customizePanel, settingsPanel, loadingPanel, updatePanel, performancePanel,
                 onevsPanel, twovsPanel, rewardPanel, achievementPanel);
            if (hangarmanager) hangarmanager->calculatelevelandxp();
            clear_price();
            if (locked) locked->game_object().set_active(false);
            aircraftIndex = stored_aircraft();
            CycleAircrafts(false);
            break;
        case State::Login:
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
        case State::Settings:
            show_only(settingsPanel.get());
            hide(loginPanel, achievementPanel);
            clear_price();
            set_menu_state("SETTINGS");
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
            set_text(wavenumber, fmt::format("{}", Stored::get(keys::maxwaves, 1.0f)) + " / 20");
            clear_price();
            break;
        case State::Achivementui:
            show_only(achievementPanel.get());
            hide(loginPanel, updatePanel);
            break;
        case State::Performanceui:
        case State::Introui:
            break;
    }
}

/* LAUNCHES */

std::string UI_Manager::shown_resource_name() const {
    if (aircraftIndex >= 0 && aircraftIndex < static_cast<int>(menuAircrafts.size()))
        return menuAircrafts[aircraftIndex].resourceName;
    return "";
}

void UI_Manager::Play() {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(menuTracks.size())) {
        Log::error("No mission " + std::to_string(trackIndex) + " in the mission table");
        return;
    }
    const std::string scene = menuTracks[trackIndex].sceneName;
    if (!launchable(engine(), scene)) return;
    state = State::Loading;
    UpdateUI();
    aircraftIndex = stored_aircraft();
    Stored::set(keys::Playeraircraft, shown_resource_name());
    Stored::set(keys::mode, 3);
    if (hangarmanager) hangarmanager->loadplayerdata();
    if (loading_) stop_routine(loading_);
    loading_ = start_routine(load_scene(scene));
}

void UI_Manager::Playmodes(const std::string& modechoice) {
    const std::string scene = modechoice == "2WARSHIP_SCENE" ? "2WARSHIP_SCENE" : "1MODES_SCENE";
    if (!launchable(engine(), scene)) return;
    state = State::Loading;
    UpdateUI();
    aircraftIndex = stored_aircraft();
    Stored::set(keys::Playeraircraft, shown_resource_name());
    if (modechoice == "1Waveandvs" || modechoice == "2WARSHIP_SCENE") Stored::set(keys::mode, 0);
    if (hangarmanager) hangarmanager->loadplayerdata();
    if (loading_) stop_routine(loading_);
    loading_ = start_routine(load_scene(scene));
}

runtime::Routine UI_Manager::load_scene(std::string scene) {
    async = engine().load_scene_async(scene);
    while (!async->is_done()) {
        if (loadingBar) loadingBar->set_fill_amount(async->progress());
        co_await runtime::next_frame();
    }
    if (async->failed()) {
        // The load has said why in the log; the player is not left on a
        // loading screen that never ends.
        async.reset();
        state = State::Main;
        UpdateUI();
    }
}

void UI_Manager::TutorialLoad() {
    if (!launchable(engine(), "3TUTO_SCENE")) return;
    engine().load_scene("3TUTO_SCENE");
}

void UI_Manager::WalkHangar() {
    if (!launchable(engine(), "WALK_SCENE")) return;
    engine().load_scene("WALK_SCENE");
}

/* LOGIN PANEL */

void UI_Manager::LoginlangagesUI() {
    set_active(LangagesLogin, true);
    hide(ErrorLogin, LoginLoading, LoginButtons);
}

void UI_Manager::LoginButtonsUI() {
    set_active(LoginButtons, true);
    hide(ErrorLogin, LoginLoading, LangagesLogin);
}

void UI_Manager::LoginLoadingUI() {
    set_active(LoginLoading, true);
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
    Stored::set(keys::firsttime, "true");
    LoginButtonsUI();
}

void UI_Manager::SetLangage(const std::string& choice) {
    if (std::find(std::begin(kLanguages), std::end(kLanguages), choice) == std::end(kLanguages)) {
        Log::error("No language \"" + choice + "\"");
        return;
    }
    Stored::set(keys::langage, choice);
}

void UI_Manager::LoginorAPIError() {
    if (login_error_) stop_routine(login_error_);
    login_error_ = start_routine(login_error());
}

runtime::Routine UI_Manager::login_error() {
    state = State::Login;
    UpdateUI();
    set_active(ErrorLogin, true);
    hide(LoginLoading, LoginButtons, LangagesLogin);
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

/* AIRCRAFT IN THE HANGAR */

int UI_Manager::stored_aircraft() const {
    int stored = Stored::get(keys::Selectedaircraft);
    if (!menuAircrafts.empty() && stored >= static_cast<int>(menuAircrafts.size())) {
        Log::warning("The stored aircraft " + std::to_string(stored) +
                     " is not in the hangar; aircraft 0 is shown");
        stored = 0;
    }
    return owned_or_fallback(stored);
}

void UI_Manager::CycleAircrafts(bool update) {
    const int count = static_cast<int>(menuAircrafts.size());
    if (aircraftIndex >= 0 && aircraftIndex < count) {
        for (MenuAircraft& a : menuAircrafts) set_active(a.aircraft, false);
        GameObject* shown = menuAircrafts[aircraftIndex].aircraft.get();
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
    prevAircraftIndex = aircraftIndex;
    aircraftIndex =
        aircraftIndex + 1 >= static_cast<int>(menuAircrafts.size()) ? 0 : aircraftIndex + 1;
    CycleAircrafts(true);
}

void UI_Manager::PreviousArrow() {
    if (state != State::PlaneSelect || menuAircrafts.empty()) return;
    prevAircraftIndex = aircraftIndex;
    aircraftIndex =
        aircraftIndex <= 0 ? static_cast<int>(menuAircrafts.size()) - 1 : aircraftIndex - 1;
    CycleAircrafts(true);
}

void UI_Manager::SelectPlane(int p) {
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
            if (index < static_cast<int>(enemyscreens.size())) image->sprite = enemyscreens[index];
        }
    }
}

void UI_Manager::VsUiDisable(vsuielement& card) {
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

int UI_Manager::GetPhotoIndex(const std::string& name) const {
    for (std::size_t i = 0; i < enemyscreens.size(); ++i) {
        if (enemyscreens[i] && enemyscreens[i]->name == name) return static_cast<int>(i);
    }
    return 0;
}

}  // namespace MAINCONTROLLER
