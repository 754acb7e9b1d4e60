#pragma once

#include <string>
#include <vector>

#include "battle/Rotateneg.h"
#include "battle/stateui.h"
#include "flight/AeroplaneController.h"
#include "profile/playersdata.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/input/TiltInput.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Slider.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Text.h"
#include "runtime/ui/Toggle.h"
#include "weapons/DamageManager.h"
#include "weapons/WeaponController.h"

namespace runtime {
struct Template;
class ConnectivityChecker;
struct BackendError;
}  // namespace runtime

namespace MAINCONTROLLER {

class CloudManager;
class onevsone_manager;
class twovstwo_manager;
class wave_manager;

// The spine of a battle scene, on the object "GameManager": keeps one map,
// spawns the player's jet, switches on the mode manager of the stored
// "mode", runs the per-frame loop, switches views, pauses, ends the battle
// and leaves it. Its cockpit half drives the weapon buttons and their reload
// masks, the power bar that pays for speed and the turn-around, the health
// bar, the control schemes, the volume sliders and the hit and kill flashes.
class GAME_MANAGER : public runtime::Component {
  public:
    enum class SceneState { paused = 0, play = 1 };
    enum class camerastates { main = 0, player = 1 };

    // The most recently created battle manager.
    static runtime::Ref<GAME_MANAGER> instance;

    runtime::Ref<Armament::WeaponController> controllerwp;
    runtime::Ref<Rotateneg> rotatingscript;
    runtime::Ref<runtime::TiltInput> tiltInput;
    runtime::Ref<Stratoform::AeroplaneController> playercontroller;
    runtime::Ref<Armament::DamageManager> damagehp;
    runtime::Ref<runtime::GameObject> speedparticle;
    runtime::Ref<wave_manager> wavemanager;
    runtime::Ref<onevsone_manager> onevsonemanager;
    runtime::Ref<twovstwo_manager> twovstwomanager;
    runtime::Ref<runtime::GameObject> Centerofbattle;
    std::vector<runtime::Ref<runtime::GameObject>> maps;
    runtime::Ref<runtime::GameObject> player;
    runtime::Resource<runtime::Template> playeraircraft;
    runtime::Ref<runtime::GameObject> spawnpoint;
    int mapschoice = 0;
    SceneState _scenestate = SceneState::play;
    runtime::Ref<runtime::BoxCollider> boxcollider;
    float starthealth = 0.0f;
    float startpower = 100.0f;
    float actualpower = 100.0f;
    float reducepower = 0.0f;
    float targetTime = 60.0f;
    int teamkill = 0;
    int enemykill = 0;
    int mode = 0;
    runtime::Ref<runtime::GameObject> wavespawnpoints;
    runtime::Ref<runtime::GameObject> vspawnpoints;
    std::vector<runtime::Ref<runtime::GameObject>> modemanager;
    std::vector<runtime::Ref<runtime::GameObject>> modeelements;
    runtime::Ref<runtime::GameObject> Maincamera;
    runtime::Ref<runtime::GameObject> targetingcamera;
    runtime::Ref<runtime::GameObject> RotateAnalog;
    camerastates camerastate = camerastates::main;
    runtime::Ref<runtime::GameObject> CockpitUI;
    runtime::Ref<runtime::Image> healthbar;
    runtime::Ref<runtime::Image> powerbar;
    runtime::Ref<runtime::GameObject> killeffect;
    runtime::Ref<runtime::GameObject> gameoverwindow;
    runtime::Ref<runtime::GameObject> outofrangepanel;
    runtime::Ref<runtime::GameObject> uiinterface;
    runtime::Ref<runtime::GameObject> pauseinterface;
    runtime::Ref<runtime::GameObject> normalcontroll;
    runtime::Ref<runtime::GameObject> mobilerig;
    runtime::Ref<runtime::GameObject> tiltedcontroll;
    std::string controlchoice;
    runtime::Ref<runtime::Slider> MusicSlider;
    runtime::Ref<runtime::Slider> UiSlider;
    runtime::Ref<runtime::Slider> GamePlaySlider;
    runtime::Ref<runtime::Image> FadeObject;
    runtime::Ref<runtime::GameObject> killpopup;
    std::vector<runtime::Ref<runtime::GameObject>> weaponsmasks;
    runtime::Ref<runtime::Toggle> m_Toggle;
    runtime::Ref<runtime::GameObject> statewindow;
    runtime::Ref<runtime::GameObject> netfailure;
    bool filledstate = false;
    runtime::Ref<runtime::Text> statetitle, killsone, killstwo, deathsone, deathstwo;
    runtime::Ref<runtime::GameObject> secondfriend, secondenemy;
    stateui playerstate, friendstate, enemyonestate, enemytwostate;
    runtime::Ref<runtime::GameObject> window1, window2;
    std::vector<runtime::Ref<runtime::GameObject>> mask;
    runtime::Ref<runtime::Text> coinsnumber, rubynumber, xpnumber;
    stateui playergopanel;
    runtime::Ref<runtime::Text> wavemessage;
    runtime::Ref<runtime::Image> thirdweapon;
    runtime::Resource<runtime::Sprite> napalmsprite, agmsprite;
    runtime::Ref<runtime::Text> scoreteam, scoreenemy, timer, result;
    std::vector<stateui> vsgameoverui;
    std::vector<runtime::Ref<runtime::GameObject>> vsgobadges;
    runtime::Ref<runtime::Text> teamonescore, teamtwoscore;
    std::vector<int> currencyaward, rubyaward, xpreward;
    int rubyawardtotal = 0, currencyawardtotal = 0, xpawardtotal = 0;
    int ifrewarded = 0;
    // The results window's pages by mode (0 waves, 1 and 2 dogfights): the
    // one of the battle's mode is shown with the window, the others hidden.
    std::vector<runtime::Ref<runtime::GameObject>> gameoverpages;
    // What became of the awards on the account: saving, saved, not saved and why.
    runtime::Ref<runtime::Text> awardstatus;
    runtime::Ref<runtime::GameObject> damage;
    std::vector<runtime::Ref<runtime::GameObject>> damagechilds;
    runtime::Ref<runtime::AudioSource> source;
    std::vector<runtime::Resource<runtime::AudioClip>> soundeffects;
    bool checkedinternet = false;
    float time1 = 0.0f;
    int CurrentWeapon = 0, fakeCurrentWeapon = 0;

    static constexpr const char* type_name = "MAINCONTROLLER::GAME_MANAGER";
    static void describe(runtime::TypeBuilder<GAME_MANAGER>& t);

    /* LIFECYCLE */
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    runtime::Routine LateStart();

    /* BATTLE */
    void SpawnPlayer();
    void gameover();
    void exit();
    void restart();
    void respawnplayer();
    runtime::Routine respawnplayercoro();
    void respawnenemy();
    void respawnenemytwo();
    void respawnfriend();

    /* CONNECTIVITY AND BATTLE ZONE */
    void NetUpdate();
    runtime::Routine InternetFailure();
    void CheckInternet();
    runtime::Routine Outofrange();

    /* VIEWS AND PAUSE */
    void switcher();
    void pauseandplay();
    void SwitchPause(const std::string& state);
    void Fade(bool fadeAway);
    runtime::Routine FadeImage(bool fadeAway);

    /* COCKPIT: WEAPONS */
    void shootminigun();
    void shootinginvoke();
    // The cannon button's release: ends the repeated cannon shots.
    void stopshooting();
    void shootrocket();
    void shootnapalm();
    void flares();
    runtime::Routine flare();

    /* COCKPIT: POWER, SPEED, HEALTH */
    void powercalculator();
    void healthcalculator();
    void speedup();
    void slowdown();
    void simplespeedactivate();
    void rotation();

    /* COCKPIT: CONTROLS AND VOLUMES */
    void updateui();
    void ActivateTiltedControl();
    void ActivateGyroscope();
    void analogfix();
    void invert();
    void BalanceAccele();
    void MusicLevel();
    void UiLevel();
    void GamePlayLevel();

    /* COCKPIT: FLASHES AND SOUNDS */
    void damageeffect();
    runtime::Routine damageeffectcoro();
    void KillEffectStart();
    runtime::Routine killeffectcoro();
    void playaudio(int audiochoice);

    /* SCORE AND RESULTS */
    void Addkilled();
    void Adddead();
    // The results routine, started once by gameover(): the results window of
    // the mode, the best wave, the cards, the awards and the statistics sent.
    runtime::Routine gameovercuroun();
    // The battle's awards, once: twice the mode's table entries (per wave
    // reached in the waves), shown on the results window and sent.
    void giveaward();
    // Sends the awards to the account and reloads the statistics and inventory.
    void Increasexp();
    // Fills one card from a pilot record.
    void SetStatus(const playersdata& data, const stateui& stateUI);
    // 1 shows the dogfight status panel (cards filled once), anything else hides
    // it.
    void StatusPanel(int state);
    void StatusPanelData();

    // True once gameover() has started the results; later requests only
    // repeat the camera, HUD and jet steps.
    bool gameover_started() const { return gameoverstarted_; }

    // The checker the battle watches; none when the game runs without any
    // backend (tests, the bot, benchmarks): the watch is then skipped and the
    // battle plays offline, which is logged once.
    runtime::ConnectivityChecker* checker();

  private:
    static void show(const runtime::Ref<runtime::GameObject>& o, bool shown);
    static void show_entry(const std::vector<runtime::Ref<runtime::GameObject>>& list,
                           std::size_t index, bool shown);
    void set_view_camera(const runtime::Ref<runtime::GameObject>& camera, bool enabled);
    // The jet's references that a respawn replaces.
    void fetch_player_parts();
    void refresh_weaponsmasks();
    // 100 plus the added speed of the reactor fitted to the player's jet
    // (10 per reactor index, when the account owns it).
    float reactor_power() const;
    // The cloud manager that takes this battle's results, or null (logged
    // once per battle) when none is signed in.
    CloudManager* results_cloud();
    void show_award_status(const std::string& text);
    void award_answered(const runtime::BackendError* error);
    void show_page();
    void emit_results(int wave);
    bool results_cloud_checked_ = false;
    int awards_in_flight_ = 0;
    bool award_failed_ = false;
    bool gameoverstarted_ = false;
    bool outofrange_running_ = false;
    bool internetfailure_running_ = false;
    bool no_checker_reported_ = false;
};

}  // namespace MAINCONTROLLER
