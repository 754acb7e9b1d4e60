#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuAircraft.h"
#include "menus/MenuTrack.h"
#include "menus/VisualUpgrade.h"
#include "menus/vsone.h"
#include "menus/vstwo.h"
#include "profile/PlayerData.h"
#include "profile/playersdata.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/graphics/Material.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Dropdown.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"

namespace runtime {
class SceneLoad;
struct BackendError;
}  // namespace runtime

namespace MAINCONTROLLER {

class DailyRewardsInterface;
class Hangar_Manager;

// The menu scene's screen manager: the current screen as a state, one
// refresh (UpdateUI) that switches the panels for it, Back, the coin and
// ruby balances, the login panel wired to the cloud manager, the first-run
// language choice, the dogfight lobby cards, and the battle launches with
// their loading bar; the settings screen, the achievements and their rewards,
// the rating window, the studio's pages and the menu tour. Every start of the
// menu scene begins on the login screen.
class UI_Manager : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::UI_Manager";
    enum class State {
        Main,
        Login,
        PlaneSelect,
        TrackSelect,
        Customize,
        Settings,
        Loading,
        Updateui,
        Performanceui,
        Introui,
        ModeChoiceui,
        Achivementui
    };

    // The live menu manager.
    static runtime::Ref<UI_Manager> instance;

    State state = State::Login;
    State previousState = State::Login;
    runtime::Ref<Hangar_Manager> hangarmanager;

    /* PANELS */
    runtime::Ref<runtime::GameObject> mainPanel, loginPanel, aircraftSelectPanel, trackSelectPanel,
        updatePanel, performancePanel, customizePanel, settingsPanel, loadingPanel, modechoicePanel,
        achievementPanel, promptPanel, CornerPanel, rewardPanel, tutorialPanel, introPanel,
        modeMenu, onevsPanel, twovsPanel, aircraftStats;
    // The four exclusive contents of the login panel.
    runtime::Ref<runtime::GameObject> LoginButtons, LoginLoading, ErrorLogin, LangagesLogin;
    // The e-mail login form opened from the login buttons, and the panel in
    // which a guest adds an e-mail login (the cloud manager hides it after success).
    runtime::Ref<runtime::GameObject> recoverPanel, addLoginPanel;
    // Asks before Escape on the main screen quits.
    runtime::Ref<runtime::GameObject> quitPanel;
    // The daily reward calendar, offered once the player is on the main screen.
    runtime::Ref<DailyRewardsInterface> dailyReward;

    /* LABELS AND ICONS */
    runtime::Ref<runtime::Text> playerCurrency, playerRuby, menuState, wavenumber, playerwin,
        playerkill, itemPrice;
    runtime::Ref<runtime::Image> locked, cart, itempriceimage;
    runtime::Ref<runtime::Button> nextArrow, prevArrow;
    runtime::Ref<runtime::Image> loadingBar;
    // The scene being loaded, as a percentage beside the bar.
    runtime::Ref<runtime::Text> loadingText;
    runtime::Ref<runtime::GameObject> selectionpanel;
    // Paint-scheme pictures, "aircraft <index> texture <paint>", from "Screenshots".
    std::vector<runtime::Resource<runtime::Sprite>> enemyscreens;

    /* AIRCRAFT AND MISSIONS */
    std::vector<MenuAircraft> menuAircrafts;
    std::vector<MenuTrack> menuTracks;
    int aircraftIndex = 0;
    int prevAircraftIndex = 0;
    int trackIndex = 0;
    runtime::Ref<runtime::Text> aircraftName, trackName;
    runtime::Ref<runtime::Button> selectAircraftButton, buyAircraftButton, customizeButton;
    runtime::Ref<runtime::Image> speed, power, technology, armor;
    // One slot per aircraft of the cloud list: name, price, lock.
    std::vector<runtime::Ref<runtime::Text>> CarrouselNames, CarrouselTexts;
    std::vector<runtime::Ref<runtime::Image>> CarrouselLocks;
    // Entry 0 the coin icon, entry 1 the ruby icon.
    std::vector<runtime::Resource<runtime::Sprite>> currencysort;
    runtime::Ref<runtime::Button> goButton, buyTrackButton;

    /* PURCHASE PROMPT */
    runtime::Ref<runtime::Text> promptTitle, promptText;
    runtime::Ref<runtime::Button> accept, cancel;
    // "Currency" (coins) or "Ruby": the currency of the paint cart.
    std::string inappchoice = "Currency";
    int incartCr = 0;
    runtime::Ref<runtime::GameObject> lockanimation, lockimage, unlockimage;

    /* PAINT SHOP */
    std::vector<VisualUpgrade> bodyColors;
    // The colour being tried; -1 when none.
    int selectedColorID = -1;
    int bodyColPrice = 0;
    // One coin icon per colour, hidden for an owned one.
    std::vector<runtime::Ref<runtime::GameObject>> colorcoin;
    runtime::Ref<runtime::Button> apply, buy;
    // The insignia, and the one being tried (-1 when none) with its price.
    std::vector<VisualUpgrade> rims;
    int selectedRimID = -1;
    int rimPrice = 0;
    std::vector<runtime::Ref<runtime::GameObject>> flagcoin;
    // The colour and insignia pages and their two tabs (each with an image).
    runtime::Ref<runtime::GameObject> colorsPanel, flagsPanel, colorui, flagui;
    // Tab pictures: chosen, not chosen.
    runtime::Resource<runtime::Sprite> uilight, uidark;

    /* DOGFIGHT LOBBY CARDS */
    vsone vsuione;
    vstwo vsuitwo;
    std::vector<runtime::Ref<runtime::GameObject>> loadingcyclesone, loadingcyclestwo;

    /* SETTINGS */
    runtime::Ref<runtime::Slider> musicvolume, uivolume, gameplayvolume;
    // The menu's music player and its interface-sound player.
    runtime::Ref<runtime::AudioSource> musicsource, uisource;
    runtime::Ref<runtime::InputField> playerName;
    // Why a typed name was not taken (optional).
    runtime::Ref<runtime::Text> playerNameMessage;
    runtime::Ref<runtime::Dropdown> graphicLevel;
    // One per quality level, an alternative to the drop-down.
    std::vector<runtime::Ref<runtime::Toggle>> graphicstoggle;
    // The control schemes, "tilted" then "normal".
    std::vector<runtime::Ref<runtime::Toggle>> controltoggles;
    bool applyExpensiveGraphicChanges = true;
    // The three settings tabs (each with an image) and their pages.
    std::vector<runtime::Ref<runtime::GameObject>> settingbuttons, onglets;
    runtime::Resource<runtime::Sprite> settinglight, settingdark;

    /* ACHIEVEMENTS */
    std::vector<runtime::Ref<runtime::Image>> achievements;
    std::vector<runtime::Resource<runtime::Sprite>> medals;
    runtime::Ref<runtime::Image> center, Fillachievement;
    runtime::Ref<runtime::Text> rubyreward, coinreward;
    std::vector<int> rubyrewardsum, coinrewardsum;
    runtime::Ref<runtime::GameObject> getachievement;
    int activatedachievement = 0;

    /* RATING AND SOCIAL PAGES */
    runtime::Ref<runtime::GameObject> ratewindow;
    std::vector<runtime::Ref<runtime::Image>> stars;
    // Entry 0 the empty star, entry 1 the full one.
    std::vector<runtime::Resource<runtime::Sprite>> starsprites;
    std::string bundleid;
    // The studio's pages: each network's own application address first, its
    // web address when no application answered.
    std::string facebookapp, facebookweb, instagramapp, instagramweb;

    /* MENU TOUR */
    runtime::Ref<runtime::GameObject> tutorialwindow, tutorialtitle;
    // The captions of the six steps and the closing words, shown in turn.
    std::vector<runtime::Ref<runtime::GameObject>> tourcaptions;
    std::vector<runtime::Ref<runtime::GameObject>> arrows;
    runtime::Ref<runtime::GameObject> loadtutoscene;
    runtime::Ref<runtime::AudioSource> audiosource;
    std::vector<runtime::Resource<runtime::AudioClip>> clipsArabic, clipsEnglish, clipsSpanish;
    std::vector<runtime::Resource<runtime::AudioClip>> clipstutorial;
    runtime::RoutineHandle tourRoutine;

    bool leftApp = false;
    // The battle scene being loaded.
    std::shared_ptr<runtime::SceneLoad> async;

    static void describe(runtime::TypeBuilder<UI_Manager>& t);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    /* SCREENS */
    void aircraftSelect();
    void TrackSelect();
    void ModeSelect();
    void Customize();
    void Updateammo();
    void Performance();
    void Settings();
    void AchievmentPanelOpen();
    void Chooseaircraft();
    void Back();
    void Logout();
    void UpdateUI();
    // Escape on the main screen: the quit question; its buttons.
    void AskQuit();
    void CancelQuit();
    // The flight-school offer of a first run, put away for this visit.
    void CloseTourOffer();
    // A finger on the free part of the hangar screen (true) or lifted: the
    // hangar camera turns by touch only meanwhile.
    void FixeMaskRotate(bool bl);

    /* LAUNCHES */
    void Play();
    void Playmodes(const std::string& modechoice);
    void TutorialLoad();
    // The first-person walk round the hangar.
    void WalkHangar();

    /* LOGIN PANEL */
    void LoginlangagesUI();
    void LoginButtonsUI();
    void LoginLoadingUI();
    void LoginAsGuest();
    void LoginWithFacebook();
    void LoginChoice();
    void SetLangagefirst(const std::string& choice);
    void SetLangage(const std::string& choice);
    void LoginorAPIError();
    void OpenRecoverForm();
    void CloseRecoverForm();
    void OpenAddLogin();
    void CloseAddLogin();

    /* SETTINGS */
    void SetMusicFromSlider();
    void SetUIFromSlider();
    void SetGameplayFromSlider();
    void SetPlayerNameFromInputField();
    void GetGrahicLevelFromDropdown();
    void SetGraphicsQuality(int level);
    void ControlType(const std::string& choice);
    void settingsswitch(int switching);

    /* ACHIEVEMENTS */
    void UpdateAchievements();
    void Loadachievement(int index);
    bool AchievementCheck(int index);
    void GetAchievement();
    void OpenReward();
    void CloseReward();

    /* RATING AND SOCIAL PAGES */
    void RatingPanelChoice();
    void ShowRatingWindow();
    // The delayed call of the menu's start: the window once the main screen shows.
    void OfferRating();
    // NOT NOW: the window comes back at the next start.
    void CloseRatingWindow();
    void SetStarsRating(int nb);
    void RateButton();
    void OpenFacebook();
    void OpenInstagram();
    void OpenURL(const std::string& site);

    /* MENU TOUR */
    void PlayTutorials();
    void Stopthetutorial();

    /* AIRCRAFT IN THE HANGAR */
    void CycleAircrafts(bool update);
    void ActivatePlane();
    void NextArrow();
    void PreviousArrow();
    void SelectPlane(int p);
    void CycleTracks();
    // The mission screen's arrows: the next or previous entry of the table.
    void NextTrack();
    void PreviousTrack();
    void LerpStats();

    /* PURCHASES */
    void Buy();
    void CreatePromptPanel(const std::string& title, const std::string& prompt);
    void AcceptPrompt();
    void ClosePromptPanel();
    void NoCurrencyPrompt();
    void LockActivate();

    /* PAINT */
    void SelectColor(int c);
    void ApplyCustomizationChanges();
    void ApplyColorCustomization(int bodyCol, int toaircraftIndex);
    void SelectRim(int r);
    void ApplyRimCustomization(int rimIndex, int toaircraftIndex);
    void switchtocolor();
    void switchtoflag();
    void RevertCustomizationChanges();
    void LoadCustomizations();
    // A purchase sent from this menu has not been answered by an inventory yet.
    bool purchase_pending() const { return purchase_pending_; }
    // A purchase was sent: the next inventory answer ends the wait, and so
    // does a refusal (the outcome this returns, for the cloud manager's BuyItem).
    std::function<void(const runtime::BackendError*)> note_purchase_sent();

    /* LOBBY CARDS */
    void SetVselements(const playersdata& data, vsuielement& uielement, bool player);
    void VsUiDisable(vsuielement& uielement);
    void SetvsoneCycle(bool on);
    void SetvstwoCycle(bool on);
    int GetPhotoIndex(const std::string& name) const;

  private:
    static void describe_shop(runtime::TypeBuilder<UI_Manager>& t);
    void update_aircraft_screen();
    void update_track_screen();
    void update_paint_screen();
    // The hangar model's own body material (other models keep theirs), or null.
    runtime::Material* body_material(int aircraft);
    // The hangar model's own insignia material (`aircraftRims`), or null.
    runtime::Material* aircraft_rims(int aircraft);
    void update_insignia_page();
    void show_paint_page(bool colours);
    void set_accept(void (UI_Manager::*handler)(), bool show_cancel);
    runtime::Routine unlock_animation();
    // The cloud list of aircraft, or null before the profile is loaded.
    const std::vector<PlayerData>* aircraft_list() const;
    bool owns_aircraft(int index) const;
    // `index` when the account owns it, else the first owned aircraft (said in
    // the log), else 0.
    int owned_or_fallback(int index) const;

    void LoadValues();
    void add_paint_schemes();
    void show_balances();
    void clear_price();
    void set_menu_state(const char* title);
    // Shows `shown` and hides the six panels of "the rest" other than it.
    void show_only(runtime::GameObject* shown);
    runtime::Routine load_scene(std::string scene);
    runtime::Routine login_error();
    void attach_settings_controls();
    void grant_achievement(int index, bool coins_given);
    runtime::Routine open_page(std::string app_address, std::string web_address);
    runtime::Routine tour();
    void show_tour_step(int step, bool shown);
    void restore_music_volume();
    // The stored aircraft choice, within the aircraft table.
    int stored_aircraft() const;
    std::string shown_resource_name() const;
    bool escape_pressed() const;
    // The calendar on the main screen only, and not over the first-play name window.
    void offer_daily_reward();

    bool editing_ = false;  // an input field had the keyboard at the end of the last frame
    runtime::RoutineHandle loading_;
    runtime::RoutineHandle login_error_;
    runtime::RoutineHandle page_;
    // Achievements whose reward is on its way to the service, and those
    // whose coins arrived while their rubies did not.
    std::vector<int> collecting_, coins_given_;
    runtime::RoutineHandle unlock_;
    bool purchase_pending_ = false;
    // The body texture before the first try; set only while one is kept.
    struct KeptTexture {
        bool kept = false;
        std::string path;
        std::shared_ptr<const runtime::PixelImage> image;
    } lastColTex_, lastRimTex_;
    mutable int warned_unowned_ = -1;  // the unowned stored aircraft last reported
};

}  // namespace MAINCONTROLLER
