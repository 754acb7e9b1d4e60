/*
 * Runs a battle from the player's side: it picks the map, spawns the jet, drives the HUD and ends
 * with the results and the awards. onCreate settles the mode and controls, onStart loads and
 * spawns the jet, and LateStart takes the starting health and power half a second later. From then
 * on onUpdate works at three rates: per frame, per fifth frame and per twentieth. HUD buttons set
 * the weapon slot, engine power and drain rate that the frame work then acts on. The kill counters
 * decide between a respawn and gameover, which starts the results routine once.
 */
#include "battle/GAME_MANAGER.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "flight/GameOverCamera.h"
#include "flight/PlayerManager.h"
#include "menus/SoundManager.h"
#include "menus/T_Reactor.h"
#include "modes/BattleMode.h"
#include "modes/onevsone_manager.h"
#include "modes/twovstwo_manager.h"
#include "modes/wave_manager.h"
#include "profile/CloudManager.h"
#include "profile/DataObject.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Scene.h"
#include "runtime/Template.h"
#include "runtime/Time.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/camera/Camera.h"
#include "runtime/input/Input.h"
#include "runtime/input/Joystick.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/ConnectivityChecker.h"
#include "runtime/services/OnlineServices.h"
#include "weapons/WeaponLauncher.h"

namespace MAINCONTROLLER {

using runtime::GameObject;
using runtime::Ref;
using runtime::Routine;
using runtime::Time;

// The manager whose onCreate ran last; other code reaches the running battle through it.
runtime::Ref<GAME_MANAGER> GAME_MANAGER::instance;

// Binds fields, routines and operations to names. The names are part of the behaviour:
// start_routine, invoke_repeating and cancel_invoke in this class look members up by these
// strings, so a renamed entry has to be renamed at its callers too.
void GAME_MANAGER::describe(runtime::TypeBuilder<GAME_MANAGER>& t) {
    t.field("controllerwp", &GAME_MANAGER::controllerwp);
    t.field("rotatingscript", &GAME_MANAGER::rotatingscript);
    t.field("tiltInput", &GAME_MANAGER::tiltInput);
    t.field("playercontroller", &GAME_MANAGER::playercontroller);
    t.field("damagehp", &GAME_MANAGER::damagehp);
    t.field("speedparticle", &GAME_MANAGER::speedparticle);
    t.field("wavemanager", &GAME_MANAGER::wavemanager);
    t.field("onevsonemanager", &GAME_MANAGER::onevsonemanager);
    t.field("twovstwomanager", &GAME_MANAGER::twovstwomanager);
    t.field("Centerofbattle", &GAME_MANAGER::Centerofbattle);
    t.field("maps", &GAME_MANAGER::maps);
    t.field("spawnpoint", &GAME_MANAGER::spawnpoint);
    t.field("starthealth", &GAME_MANAGER::starthealth);
    t.field("startpower", &GAME_MANAGER::startpower);
    t.field("actualpower", &GAME_MANAGER::actualpower);
    t.field("reducepower", &GAME_MANAGER::reducepower);
    t.field("targetTime", &GAME_MANAGER::targetTime);
    t.field("wavespawnpoints", &GAME_MANAGER::wavespawnpoints);
    t.field("vspawnpoints", &GAME_MANAGER::vspawnpoints);
    t.field("modemanager", &GAME_MANAGER::modemanager);
    t.field("modeelements", &GAME_MANAGER::modeelements);
    t.field("Maincamera", &GAME_MANAGER::Maincamera);
    t.field("RotateAnalog", &GAME_MANAGER::RotateAnalog);
    t.field("CockpitUI", &GAME_MANAGER::CockpitUI);
    t.field("healthbar", &GAME_MANAGER::healthbar);
    t.field("powerbar", &GAME_MANAGER::powerbar);
    t.field("killeffect", &GAME_MANAGER::killeffect);
    t.field("gameoverwindow", &GAME_MANAGER::gameoverwindow);
    t.field("outofrangepanel", &GAME_MANAGER::outofrangepanel);
    t.field("uiinterface", &GAME_MANAGER::uiinterface);
    t.field("pauseinterface", &GAME_MANAGER::pauseinterface);
    t.field("normalcontroll", &GAME_MANAGER::normalcontroll);
    t.field("mobilerig", &GAME_MANAGER::mobilerig);
    t.field("tiltedcontroll", &GAME_MANAGER::tiltedcontroll);
    t.field("MusicSlider", &GAME_MANAGER::MusicSlider);
    t.field("UiSlider", &GAME_MANAGER::UiSlider);
    t.field("GamePlaySlider", &GAME_MANAGER::GamePlaySlider);
    t.field("FadeObject", &GAME_MANAGER::FadeObject);
    t.field("killpopup", &GAME_MANAGER::killpopup);
    t.field("weaponsmasks", &GAME_MANAGER::weaponsmasks);
    t.field("m_Toggle", &GAME_MANAGER::m_Toggle);
    t.field("statewindow", &GAME_MANAGER::statewindow);
    t.field("netfailure", &GAME_MANAGER::netfailure);
    t.field("statetitle", &GAME_MANAGER::statetitle);
    t.field("killsone", &GAME_MANAGER::killsone);
    t.field("killstwo", &GAME_MANAGER::killstwo);
    t.field("deathsone", &GAME_MANAGER::deathsone);
    t.field("deathstwo", &GAME_MANAGER::deathstwo);
    t.field("secondfriend", &GAME_MANAGER::secondfriend);
    t.field("secondenemy", &GAME_MANAGER::secondenemy);
    t.field("playerstate", &GAME_MANAGER::playerstate);
    t.field("friendstate", &GAME_MANAGER::friendstate);
    t.field("enemyonestate", &GAME_MANAGER::enemyonestate);
    t.field("enemytwostate", &GAME_MANAGER::enemytwostate);
    t.field("window1", &GAME_MANAGER::window1);
    t.field("window2", &GAME_MANAGER::window2);
    t.field("mask", &GAME_MANAGER::mask);
    t.field("coinsnumber", &GAME_MANAGER::coinsnumber);
    t.field("rubynumber", &GAME_MANAGER::rubynumber);
    t.field("xpnumber", &GAME_MANAGER::xpnumber);
    t.field("playergopanel", &GAME_MANAGER::playergopanel);
    t.field("wavemessage", &GAME_MANAGER::wavemessage);
    t.field("thirdweapon", &GAME_MANAGER::thirdweapon);
    t.field("napalmsprite", &GAME_MANAGER::napalmsprite);
    t.field("agmsprite", &GAME_MANAGER::agmsprite);
    t.field("scoreteam", &GAME_MANAGER::scoreteam);
    t.field("scoreenemy", &GAME_MANAGER::scoreenemy);
    t.field("timer", &GAME_MANAGER::timer);
    t.field("result", &GAME_MANAGER::result);
    t.field("vsgameoverui", &GAME_MANAGER::vsgameoverui);
    t.field("vsgobadges", &GAME_MANAGER::vsgobadges);
    t.field("teamonescore", &GAME_MANAGER::teamonescore);
    t.field("teamtwoscore", &GAME_MANAGER::teamtwoscore);
    t.field("currencyaward", &GAME_MANAGER::currencyaward);
    t.field("rubyaward", &GAME_MANAGER::rubyaward);
    t.field("xpreward", &GAME_MANAGER::xpreward);
    t.field("damage", &GAME_MANAGER::damage);
    t.field("damagechilds", &GAME_MANAGER::damagechilds);
    t.field("source", &GAME_MANAGER::source);
    t.field("soundeffects", &GAME_MANAGER::soundeffects);
    t.field("teamkill", &GAME_MANAGER::teamkill);
    t.field("enemykill", &GAME_MANAGER::enemykill);
    t.field("gameoverpages", &GAME_MANAGER::gameoverpages);
    t.field("awardstatus", &GAME_MANAGER::awardstatus);
    t.field("mode", &GAME_MANAGER::mode);
    t.field("filledstate", &GAME_MANAGER::filledstate);
    t.field("currencyawardtotal", &GAME_MANAGER::currencyawardtotal);
    t.field("rubyawardtotal", &GAME_MANAGER::rubyawardtotal);
    t.field("xpawardtotal", &GAME_MANAGER::xpawardtotal);
    t.field("ifrewarded", &GAME_MANAGER::ifrewarded);

    // Routines started by name need an entry here. FadeImage has none because Fade hands its
    // routine object straight to start_routine.
    t.routine("LateStart", &GAME_MANAGER::LateStart);
    t.routine("InternetFailure", &GAME_MANAGER::InternetFailure);
    t.routine("Outofrange", &GAME_MANAGER::Outofrange);
    t.routine("respawnplayercoro", &GAME_MANAGER::respawnplayercoro);
    t.operation("SpawnPlayer", &GAME_MANAGER::SpawnPlayer);
    t.operation("NetUpdate", &GAME_MANAGER::NetUpdate);
    t.operation("CheckInternet", &GAME_MANAGER::CheckInternet);
    t.operation("switcher", &GAME_MANAGER::switcher);
    t.operation("pauseandplay", &GAME_MANAGER::pauseandplay);
    t.operation<const std::string&>("SwitchPause", &GAME_MANAGER::SwitchPause);
    t.operation("gameover", &GAME_MANAGER::gameover);
    t.operation("exit", &GAME_MANAGER::exit);
    t.operation("restart", &GAME_MANAGER::restart);
    t.operation("respawnplayer", &GAME_MANAGER::respawnplayer);
    t.operation("respawnenemy", &GAME_MANAGER::respawnenemy);
    t.operation("respawnenemytwo", &GAME_MANAGER::respawnenemytwo);
    t.operation("respawnfriend", &GAME_MANAGER::respawnfriend);

    t.operation("shootminigun", &GAME_MANAGER::shootminigun);
    t.operation("shootinginvoke", &GAME_MANAGER::shootinginvoke);
    t.operation("stopshooting", &GAME_MANAGER::stopshooting);
    t.operation("shootrocket", &GAME_MANAGER::shootrocket);
    t.operation("shootnapalm", &GAME_MANAGER::shootnapalm);
    t.operation("flares", &GAME_MANAGER::flares);
    t.routine("flare", &GAME_MANAGER::flare);
    t.operation("powercalculator", &GAME_MANAGER::powercalculator);
    t.operation("healthcalculator", &GAME_MANAGER::healthcalculator);
    t.operation("speedup", &GAME_MANAGER::speedup);
    t.operation("slowdown", &GAME_MANAGER::slowdown);
    t.operation("simplespeedactivate", &GAME_MANAGER::simplespeedactivate);
    t.operation("rotation", &GAME_MANAGER::rotation);
    t.operation("updateui", &GAME_MANAGER::updateui);
    t.operation("ActivateTiltedControl", &GAME_MANAGER::ActivateTiltedControl);
    t.operation("ActivateGyroscope", &GAME_MANAGER::ActivateGyroscope);
    t.operation("analogfix", &GAME_MANAGER::analogfix);
    t.operation("invert", &GAME_MANAGER::invert);
    t.operation("BalanceAccele", &GAME_MANAGER::BalanceAccele);
    t.operation("MusicLevel", &GAME_MANAGER::MusicLevel);
    t.operation("UiLevel", &GAME_MANAGER::UiLevel);
    t.operation("GamePlayLevel", &GAME_MANAGER::GamePlayLevel);
    t.operation("damageeffect", &GAME_MANAGER::damageeffect);
    t.routine("damageeffectcoro", &GAME_MANAGER::damageeffectcoro);
    t.operation("KillEffectStart", &GAME_MANAGER::KillEffectStart);
    t.routine("killeffectcoro", &GAME_MANAGER::killeffectcoro);
    t.operation<int>("playaudio", &GAME_MANAGER::playaudio);
    t.operation("Addkilled", &GAME_MANAGER::Addkilled);
    t.operation("Adddead", &GAME_MANAGER::Adddead);
    t.routine("gameovercuroun", &GAME_MANAGER::gameovercuroun);
    t.operation("giveaward", &GAME_MANAGER::giveaward);
    t.operation("Increasexp", &GAME_MANAGER::Increasexp);
    t.operation<int>("StatusPanel", &GAME_MANAGER::StatusPanel);
    t.operation("StatusPanelData", &GAME_MANAGER::StatusPanelData);
}

/* HELPERS */

void GAME_MANAGER::show(const Ref<GameObject>& o, bool shown) {
    // An empty reference is skipped, so a scene may leave out HUD parts without the callers having
    // to test for them.
    if (o) o->set_active(shown);
}

// An index past the end does nothing, which lets the callers use fixed indices on lists that a
// scene filled only partly.
void GAME_MANAGER::show_entry(const std::vector<Ref<GameObject>>& list, std::size_t index,
                              bool shown) {
    if (index < list.size()) show(list[index], shown);
}

// Switches the camera and its audio listener together, so that the sound is heard from the view on
// screen. Either component may be missing.
void GAME_MANAGER::set_view_camera(const Ref<GameObject>& camera, bool enabled) {
    if (!camera) return;
    if (auto* c = camera->get_component<runtime::Camera>()) c->set_enabled(enabled);
    if (auto* l = camera->get_component<runtime::AudioListener>()) l->set_enabled(enabled);
}

namespace {
// The jet's part of type T: on the jet itself, else the first one below it.
template <class T>
T* part_of(GameObject& jet) {
    if (T* c = jet.get_component<T>()) return c;
    return jet.get_component_in_children<T>(true);
}
}  // namespace

// Fills only the references that are still empty, so parts already set are kept. After a change of
// jet they must be reset first, as SpawnPlayer does, or they would go on pointing at the old jet's
// parts. onUpdate repeats the call, which picks up parts that were not there at first.
void GAME_MANAGER::fetch_player_parts() {
    if (!player) return;
    if (!controllerwp) controllerwp = part_of<Armament::WeaponController>(*player);
    if (!rotatingscript) rotatingscript = part_of<Rotateneg>(*player);
    if (!playercontroller) playercontroller = part_of<Stratoform::AeroplaneController>(*player);
}

// The full power of the jet: a base of 100 plus what the reactor adds, so an addedspeed of 30
// gives 130. Without a reactor fitting the base alone is used.
float GAME_MANAGER::reactor_power() const {
    // The reactor the jet's fitting component fitted when it first ran
    // (nothing when the account does not own the stored one).
    auto* reactor = player ? part_of<T_Reactor>(*player) : nullptr;
    if (!reactor) {
        runtime::Log::warning("The player's jet has no reactor fitting; its power starts at 100");
        return 100.0f;
    }
    return 100.0f + static_cast<float>(reactor->addedspeed);
}

// Returns the connectivity checker, or null when the online services cannot be had. That failure
// arrives as an exception, which is caught here so that the battle goes on offline. Callers must
// test the result.
runtime::ConnectivityChecker* GAME_MANAGER::checker() {
    try {
        return &engine().service<runtime::OnlineServices>().connectivity();
    } catch (const std::exception& e) {
        // NetUpdate asks again and again during the battle; the flag keeps the warning to a single
        // line in the log.
        if (!no_checker_reported_)
            runtime::Log::warning(
                std::string("The battle's network is not checked, it plays offline: ") + e.what());
        no_checker_reported_ = true;
        return nullptr;
    }
}

/* LIFECYCLE */

void GAME_MANAGER::onCreate() {
    // Set before the rest of the setup, so that code reached from here already finds the manager.
    instance = this;
    if (FadeObject) FadeObject->game_object().set_active(false);
    Fade(true);
    // The mode is settled before the map is chosen, because the choice depends on it. In this
    // class 0 is the wave battle, 1 the one against one, 2 the two against two and 3 the mission.
    mode = PlayedMode(game_object().scene(), Stored::get(keys::mode));
    // A mission keeps its own map; every other battle keeps one at random.
    if (mode != 3 && !maps.empty()) {
        mapschoice = runtime::Random::range(0, static_cast<int>(maps.size()));
        for (std::size_t i = 0; i < maps.size(); ++i) {
            if (!maps[i]) continue;
            if (static_cast<int>(i) == mapschoice) {
                maps[i]->set_active(true);
            } else {
                // The maps not chosen are destroyed rather than hidden, so they cannot be switched
                // on again later in this battle.
                engine().destroy(maps[i].get());
            }
        }
    }
    controlchoice = Stored::get(keys::controlchoice);
    ifrewarded = 0;
    runtime::AudioListener::set_volume(Stored::get(keys::volume));
    // Any stored value other than "tilted" leaves the control layout as the scene has it.
    if (controlchoice == "tilted") {
        ActivateTiltedControl();
        show(normalcontroll, false);
        show(mobilerig, false);
        show(tiltedcontroll, true);
    }
    playaudio(1);
}

// Prepares the battle in a fixed order: the profile holder first, since the aircraft number comes
// from it, then the jet's template, then the jet itself, and last the parts of the HUD that depend
// on the mode.
void GAME_MANAGER::onStart() {
    checkedinternet = false;
    // The hangar filled the profile holder; a battle started on its own
    // makes one from the stored choices.
    if (!DataObject::DO) DataObject::CreateFromStore(engine());
    int aircraft = DataObject::DO->dataobject.player.aircraft;
    // The aircraft number picks the template by name: number 3 loads
    // "PlayerVehicles/AircraftJet_3".
    std::string path = "PlayerVehicles/AircraftJet_" + std::to_string(aircraft);
    try {
        playeraircraft = runtime::Resource<runtime::Template>(
            path, engine().resources().load<runtime::Template>(path));
    } catch (const std::exception& e) {
        // After a failed load playeraircraft stays empty and SpawnPlayer returns at once, so the
        // battle starts without a jet instead of stopping here.
        runtime::Log::error(std::string("The player's jet cannot be loaded: ") + e.what());
    }
    SpawnPlayer();

    show(netfailure, false);
    if (auto* c = checker()) c->start_check(false, true);

    // Everything is hidden first, so that just the entry of the current mode is left showing.
    for (const auto& m : modemanager) show(m, false);
    if (mode == 0) {
        show(wavespawnpoints, true);
        show(vspawnpoints, false);
        show_entry(modemanager, 0, true);
        // Against a battleship the third weapon button shows the agm picture. shootnapalm makes
        // the same test when it picks the slot, so the two have to change together.
        if (wavemanager && wavemanager->isbattleship) {
            if (thirdweapon) thirdweapon->sprite = agmsprite;
            // The zone's box is looked up in this branch alone. While boxcollider is empty,
            // onUpdate skips the out-of-range test.
            if (GameObject* zone = engine().find("/Kit SCENE/Maps/ZoneOfBattle"))
                boxcollider = zone->get_component<runtime::BoxCollider>();
        } else if (thirdweapon) {
            thirdweapon->sprite = napalmsprite;
        }
    } else if (mode == 1 || mode == 2) {
        show(wavespawnpoints, false);
        show(vspawnpoints, true);
        // The mode is also the index here: mode 1 shows entry 1 and mode 2 shows entry 2.
        show_entry(modemanager, static_cast<std::size_t>(mode), true);
        StatusPanel(0);  // the status panel starts hidden
    }
    updateui();
    show(CockpitUI, false);
    show(RotateAnalog, true);
    show(outofrangepanel, false);
    // Health and power are read later, when the new jet's components have had time to run.
    start_routine("LateStart");
}

// Takes the values that count as full for the health and power bars. The wait matters for the
// reactor, which is fitted when the jet's fitting component first runs; read earlier, the power
// could miss its share.
Routine GAME_MANAGER::LateStart() {
    co_await runtime::wait_seconds(0.5);
    if (SoundManager::instance) SoundManager::instance->SetForGameMode();
    if (player) {
        if (!damagehp) damagehp = part_of<Armament::DamageManager>(*player);
        // The jet's health at this moment becomes the full mark that healthcalculator divides by.
        if (damagehp) starthealth = static_cast<float>(damagehp->HP);
    }
    // Both get the same value, so the power bar starts full.
    startpower = actualpower = reactor_power();
}

// Places a new jet at the spawn point and makes it the current player. It serves both the start of
// the battle and respawnplayercoro. Without a loaded template it does nothing; without a spawn
// point the default position and rotation are used.
void GAME_MANAGER::SpawnPlayer() {
    if (!playeraircraft) return;
    runtime::Vector3 at;
    runtime::Quaternion facing;
    if (spawnpoint) {
        at = spawnpoint->transform().position();
        facing = spawnpoint->transform().rotation();
    }
    GameObject* jet = engine().instantiate(*playeraircraft, at, facing);
    if (!jet) return;
    player = jet;
    // A respawned jet brings its own parts; the HUD follows it at once.
    controllerwp.reset();
    rotatingscript.reset();
    playercontroller.reset();
    // fetch_player_parts does not look for the damage manager. healthcalculator finds the new one
    // on its next run, because this reference is now empty.
    damagehp.reset();
    fetch_player_parts();
    // Sent after the parts are fetched, so a listener already finds the manager pointing at the
    // new jet.
    engine().emit("spawn", {{"name", jet->name()}, {"tag", jet->tag()}});
    if (auto* pm = jet->get_component<Stratoform::PlayerManager>()) pm->Optimizeforplay();
}

// The frame loop. The clock of the dogfights and the power run each frame, the clock's text and
// the weapon masks on every fifth, and health, network, scores and the zone test on every
// twentieth, since these need no finer step.
void GAME_MANAGER::onUpdate() {
    // Covers a jet that SpawnPlayer did not place: when the reference is empty, the object tagged
    // "Player" is taken instead.
    if (!player) player = engine().find_with_tag("Player");
    // The jet's own camera is what switcher turns on for the cockpit view.
    if (player && !targetingcamera) targetingcamera = player->find_child("Camera");
    fetch_player_parts();

    const std::uint64_t frame = Time::frame_count();
    if (mode == 1 || mode == 2) {
        targetTime -= Time::delta_time();
        if (targetTime <= 0.0f) {
            // The clock is held at zero, so this branch is taken again on the following frames.
            // gameover copes with that: its gameoverstarted_ flag keeps the results from starting
            // a second time.
            targetTime = 0.0f;
            gameover();
        } else if (frame % 5 == 0 && timer) {
            // Both parts are rounded down: 125.7 seconds gives 2 minutes and 5 seconds, shown as
            // "time 02:05".
            int minutes = static_cast<int>(std::floor(targetTime / 60.0f));
            int seconds = static_cast<int>(std::floor(std::fmod(targetTime, 60.0f)));
            timer->set_text(fmt::format("time {:02d}:{:02d}", minutes, seconds));
        }
    }
    // refresh_weaponsmasks uses controllerwp without testing it, so the test has to stay here.
    if (frame % 5 == 0 && controllerwp) refresh_weaponsmasks();
    powercalculator();
    // Everything below runs on one frame in twenty. Work that must happen per frame belongs above
    // this line.
    if (frame % 20 != 0) return;
    healthcalculator();
    NetUpdate();
    if (mode == 1 || mode == 2) {
        if (scoreteam) scoreteam->set_text(std::to_string(teamkill));
        if (scoreenemy) scoreenemy->set_text(std::to_string(enemykill));
    } else if (mode == 0 && wavemanager && wavemanager->isbattleship && player && Centerofbattle &&
               boxcollider) {
        // The jet's position is tested against the bounds of the zone's box. Centerofbattle only
        // has to be set for the test to take place; its position is not used.
        bool inside = boxcollider->bounds().contains(player->transform().position());
        bool panel_shown = outofrangepanel && outofrangepanel->active_self();
        if (inside && panel_shown) {
            show(outofrangepanel, false);
        } else if (!inside && !panel_shown && !outofrange_running_) {
            // Coming back inside hides the panel while the routine may still be waiting. The
            // running flag then stops a quick second exit from starting another routine beside it.
            start_routine("Outofrange");
        }
    }
}

/* CONNECTIVITY AND BATTLE ZONE */

void GAME_MANAGER::NetUpdate() {
    runtime::ConnectivityChecker* c = checker();
    if (!c) return;
    auto status = c->status();
    if (status == runtime::ConnectivityStatus::NoDNSConnection ||
        status == runtime::ConnectivityStatus::WalledGarden) {
        if (checkedinternet) {
            // The flag stays set once the routine has begun, because that routine leaves the
            // battle; without it the routine would be started again on each later call.
            if (Time::time() - time1 > 5.0 && !internetfailure_running_)
                start_routine("InternetFailure");
            return;
        }
        checkedinternet = true;
        time1 = static_cast<float>(Time::time());
        // A fresh check is asked for once, when the loss is first seen, so that the next calls
        // judge a new result.
        c->start_check(false, true);
    } else if (status == runtime::ConnectivityStatus::Connected) {
        checkedinternet = false;
    }
}

// Leaves the failure message on screen for a second and a half, then goes back to the hangar
// through exit.
Routine GAME_MANAGER::InternetFailure() {
    internetfailure_running_ = true;
    engine().emit("connection_lost");
    show(netfailure, true);
    co_await runtime::wait_seconds(1.5);
    exit();
}

void GAME_MANAGER::CheckInternet() {
    if (auto* c = checker()) {
        // The method is chosen before the check starts, so that this check already uses it.
        c->use_http204_method();
        c->start_check(false, true);
    }
}

// Warns the player for 2 seconds, puts the jet back at the spawn point and keeps the panel for 1
// second more. onUpdate starts it when the jet has left the zone.
Routine GAME_MANAGER::Outofrange() {
    // Set before the first wait, so that onUpdate sees it for the whole 3 seconds of the routine.
    outofrange_running_ = true;
    show(outofrangepanel, true);
    co_await runtime::wait_seconds(2.0);
    // Only the position: the jet keeps its heading and speed.
    if (player && spawnpoint) player->transform().set_position(spawnpoint->transform().position());
    co_await runtime::wait_seconds(1.0);
    show(outofrangepanel, false);
    // Cleared last; from here on onUpdate may start the routine again.
    outofrange_running_ = false;
}

/* VIEWS AND PAUSE */

void GAME_MANAGER::switcher() {
    if (camerastate == camerastates::main) {
        show(CockpitUI, true);
        set_view_camera(Maincamera, false);
        set_view_camera(targetingcamera, true);
        show(RotateAnalog, false);
        camerastate = camerastates::player;
    } else {
        show(CockpitUI, false);
        set_view_camera(Maincamera, true);
        set_view_camera(targetingcamera, false);
        show(RotateAnalog, true);
        camerastate = camerastates::main;
    }
}

// Toggles the pause. Opening the panel first loads the stored settings into its sliders and
// toggle, so that it shows what is in force.
void GAME_MANAGER::pauseandplay() {
    // The pause is entered from the main view: a cockpit view is left first, and resuming does not
    // bring it back.
    if (camerastate == camerastates::player) switcher();
    if (_scenestate == SceneState::play) {
        _scenestate = SceneState::paused;
        if (GamePlaySlider) GamePlaySlider->set_value(Stored::get(keys::GameplayVolume));
        if (UiSlider) UiSlider->set_value(Stored::get(keys::UiVolume));
        if (MusicSlider) MusicSlider->set_value(Stored::get(keys::MusicVolume));
        playaudio(2);
        // The setting is the presence of the key, not its value; invert writes and removes it
        // accordingly.
        if (m_Toggle) m_Toggle->set_is_on(Stored::has(keys::invert));
        show(pauseinterface, true);
        // The listener's volume silences the whole battle at once and leaves the separate volume
        // settings untouched.
        runtime::AudioListener::set_volume(0.0f);
    } else {
        _scenestate = SceneState::play;
        show(pauseinterface, false);
        runtime::AudioListener::set_volume(1.0f);
    }
}

// Changes the page of the pause panel. Entries 0 and 1 of mask follow the page, while 2 and 3
// belong to the choice of controls. A name other than "main" or "control" changes nothing.
void GAME_MANAGER::SwitchPause(const std::string& state) {
    if (state == "main") {
        show(window1, true);
        show(window2, false);
        show_entry(mask, 0, false);
        show_entry(mask, 1, true);
    } else if (state == "control") {
        show(window1, false);
        show(window2, true);
        show_entry(mask, 0, true);
        show_entry(mask, 1, false);
    }
}

// Starts the fade of the full-screen image: true fades it away, false brings it in. The object is
// made active before its routine starts.
void GAME_MANAGER::Fade(bool fadeAway) {
    if (!FadeObject) return;
    FadeObject->game_object().set_active(true);
    start_routine(FadeImage(fadeAway));
    if (fadeAway) {
        // The start of a battle shows no fade.
        FadeObject->game_object().set_active(false);
    } else {
        FadeObject->color = runtime::Color(1, 1, 1, 1);
    }
}

// Moves the image's alpha by 1 per second, so a fade takes about one second at any frame rate.
Routine GAME_MANAGER::FadeImage(bool fadeAway) {
    float alpha = fadeAway ? 1.0f : 0.0f;
    if (FadeObject) FadeObject->color = runtime::Color(1, 1, 1, alpha);
    while (true) {
        co_await runtime::next_frame();
        alpha += (fadeAway ? -1.0f : 1.0f) * Time::delta_time();
        // The test comes before the colour is set, so no alpha outside 0 to 1 is shown. With
        // frames of 0.25 seconds a fade away shows 0.75, 0.5, 0.25 and 0, and ends at -0.25.
        if (alpha < 0.0f || alpha > 1.0f) break;
        if (FadeObject) FadeObject->color = runtime::Color(1, 1, 1, alpha);
    }
}

/* BATTLE END AND RESPAWNS */

void GAME_MANAGER::gameover() {
    set_view_camera(Maincamera, true);
    // The camera is given the jet as its subject, so this has to come before the jet is destroyed
    // below.
    if (Maincamera) Stratoform::GameOverCamera::take_over(*Maincamera, player.get());
    updateui();
    if (player) engine().destroy(player.get());
    if (gameoverstarted_) return;
    // Set before the routine starts; a second gameovercuroun would show the results again and send
    // the statistics twice.
    gameoverstarted_ = true;
    engine().emit("gameover", {{"mode", mode}, {"teamkill", teamkill}, {"enemykill", enemykill}});
    start_routine("gameovercuroun");
}

// Leaves the battle for the hangar: it covers the screen, removes the jet and the cloud manager,
// and loads the hangar scene in the background. The results window and InternetFailure both need
// this path to work after the jet is gone, hence the test on player.
void GAME_MANAGER::exit() {
    Fade(false);
    show(uiinterface, false);
    show(CockpitUI, false);
    show(gameoverwindow, false);  // the fade covers the battle, results included
    if (player) engine().destroy(player.get());
    // The battle's cloud manager goes with the battle, so that the hangar's
    // own takes over and loads the profile afresh.
    if (CloudManager::CM) engine().destroy(&CloudManager::CM->game_object());
    runtime::AudioListener::set_volume(1.0f);
    try {
        engine().load_scene_async("0HANGAR_SCENE");
    } catch (const std::exception& e) {
        // A scene that cannot be loaded is logged, and the exception goes no further.
        runtime::Log::error(e.what());
    }
}

// Loads the active scene again by its own name, so the same battle scene starts over whatever the
// mode.
void GAME_MANAGER::restart() {
    engine().load_scene(engine().active_scene().name());
    Fade(false);
}

// Brings the player back after a loss, first in the main view and then, a second later, with a new
// jet.
void GAME_MANAGER::respawnplayer() {
    // Pretending to be in the cockpit view makes the toggle land in the main view whatever the
    // view was. The cockpit camera belongs to the lost jet and cannot be used until the next one
    // is there.
    camerastate = camerastates::player;
    switcher();
    start_routine("respawnplayercoro");
}

Routine GAME_MANAGER::respawnplayercoro() {
    co_await runtime::wait_seconds(1.0);
    SpawnPlayer();
}

// The dogfight managers spawn by their own operations, called by name.
void GAME_MANAGER::respawnenemy() {
    if (teamkill == 3) {
        gameover();
    } else if (mode == 1) {
        // With one enemy there is a single "spawn" operation; the two against two manager has one
        // for each pilot, so this call renews the first enemy and respawnenemytwo the second.
        if (onevsonemanager) onevsonemanager->call("spawn");
    } else if (twovstwomanager) {
        twovstwomanager->call("spawnenemyone");
    }
}

void GAME_MANAGER::respawnenemytwo() {
    if (mode != 2) return;
    if (teamkill == 3) {
        gameover();
    } else if (twovstwomanager) {
        twovstwomanager->call("spawnenemytwo");
    }
}

// The friend's losses count for the other side, so the limit is tested on enemykill, which Adddead
// raises.
void GAME_MANAGER::respawnfriend() {
    if (mode != 2) return;
    if (enemykill == 3) {
        gameover();
    } else if (twovstwomanager) {
        twovstwomanager->call("spawnfriend");
    }
}

/* COCKPIT: WEAPONS */

void GAME_MANAGER::shootminigun() {
    if (controllerwp) controllerwp->CurrentWeapon = 0;
    invoke_repeating("shootinginvoke", 0.2, 0.1);
}

// Launches from the slot that is current at that moment, so choosing another weapon while the
// cannon is held changes what the repeats fire.
void GAME_MANAGER::shootinginvoke() {
    if (controllerwp) controllerwp->LaunchWeapon();
}

void GAME_MANAGER::stopshooting() {
    // The name has to match the one given to invoke_repeating, otherwise the cannon would go on
    // firing.
    cancel_invoke("shootinginvoke");
}

// Selecting the slot and launching belong together, because LaunchWeapon is given no slot and uses
// the current one.
void GAME_MANAGER::shootrocket() {
    if (!controllerwp) return;
    controllerwp->CurrentWeapon = 1;
    controllerwp->LaunchWeapon();
}

void GAME_MANAGER::shootnapalm() {
    if (!controllerwp) return;
    // Slot 3 is used against a battleship and slot 2 otherwise, in line with the picture that
    // onStart puts on the button.
    controllerwp->CurrentWeapon = wavemanager && wavemanager->isbattleship ? 3 : 2;
    controllerwp->LaunchWeapon();
}

// Selects slot 4 at once but fires nothing yet; the routine makes twelve releases 0.3 seconds
// apart, about 3.6 seconds in all.
void GAME_MANAGER::flares() {
    if (controllerwp) controllerwp->CurrentWeapon = 4;
    start_routine("flare");
}

Routine GAME_MANAGER::flare() {
    // Each release fires whatever slot is current by then: a rocket press
    // during the flares turns the remaining releases into rockets.
    for (int i = 0; i < 12; ++i) {
        co_await runtime::wait_seconds(0.3);
        if (controllerwp) controllerwp->LaunchWeapon();
    }
}

// Shows a mask over the weapon button while the current weapon reloads. The caller must have made
// sure that controllerwp is set.
void GAME_MANAGER::refresh_weaponsmasks() {
    CurrentWeapon = controllerwp->CurrentWeapon;
    // Slots from 2 upward share the third mask, since they share a place on the HUD: slot 3 gives
    // index 2, and so does slot 4.
    fakeCurrentWeapon = std::min(CurrentWeapon, 2);
    // The slot may lie outside the list of weapons; the mask is then left as it is.
    if (CurrentWeapon < 0 || CurrentWeapon >= static_cast<int>(controllerwp->WeaponLists.size()))
        return;
    Armament::WeaponLauncher* launcher =
        controllerwp->WeaponLists[static_cast<std::size_t>(CurrentWeapon)].get();
    const auto shown_index = static_cast<std::size_t>(fakeCurrentWeapon);
    if (!launcher || shown_index >= weaponsmasks.size() || !weaponsmasks[shown_index]) return;
    GameObject& mask_shown = *weaponsmasks[shown_index];
    // Acts only when the mask and the reload state differ, so the masks are not switched again on
    // each pass.
    if (launcher->Reloading && !mask_shown.active_self()) {
        // Starts at 1: the first mask, the one for slot 0, is left alone when another weapon's
        // mask takes over.
        for (std::size_t i = 1; i < weaponsmasks.size(); ++i) show(weaponsmasks[i], false);
        mask_shown.set_active(true);
    } else if (!launcher->Reloading && mask_shown.active_self()) {
        mask_shown.set_active(false);
    }
}

/* COCKPIT: POWER, SPEED, HEALTH */

void GAME_MANAGER::powercalculator() {
    // The bar shows the value before this frame's change.
    if (powerbar && startpower > 0.0f) powerbar->set_fill_amount(actualpower / startpower);
    // At 20 or less the jet falls back to cruise, which also turns the drain into a gain. This
    // repeats each frame until the power is above 20 again, so a slowdown made in that range does
    // not last.
    if (actualpower <= 20.0f) simplespeedactivate();
    // The limit is applied before the change, so a filling jet can stand a little above full until
    // the next frame.
    if (actualpower > startpower) actualpower = startpower;
    actualpower -= reducepower * Time::delta_time();
}

// Shows the health as a share of what the first reading gave: 75 left of 100 fills the bar to
// 0.75. A starting health of zero is skipped, which avoids a division by zero.
void GAME_MANAGER::healthcalculator() {
    if (!player) return;
    if (!damagehp) damagehp = part_of<Armament::DamageManager>(*player);
    if (healthbar && damagehp && starthealth > 0.0f)
        healthbar->set_fill_amount(static_cast<float>(damagehp->HP) / starthealth);
}

// Speeds the jet up if at least 20 power is left, and starts the drain of 10 per second.
void GAME_MANAGER::speedup() {
    // Taken from the current jet before the power test, so that simplespeedactivate can hide this
    // jet's effect even when the speed-up is refused.
    if (playercontroller) speedparticle = playercontroller->speedparticles;
    if (actualpower < 20.0f) return;
    show(speedparticle, true);
    // Adds to the present value instead of setting it: from the cruise value of 40 the engine goes
    // to 110.
    if (playercontroller) playercontroller->m_MaxEnginePower += 70.0f;
    reducepower = 10.0f;
}

// Cuts the engine to nothing and lets the power come back at 5 per second.
void GAME_MANAGER::slowdown() {
    if (playercontroller) playercontroller->m_MaxEnginePower = 0.0f;
    reducepower = -5.0f;
}

// The cruise setting. It sets the engine power outright to 40, which drops whatever speedup added.
// powercalculator calls it on low power and rotation at the end of a turn.
void GAME_MANAGER::simplespeedactivate() {
    show(speedparticle, false);
    if (playercontroller) playercontroller->m_MaxEnginePower = 40.0f;
    reducepower = -5.0f;
}

// The quick turn costs 40 power and needs 50, so at least 10 is left. Begun at 90, it leaves 50.
void GAME_MANAGER::rotation() {
    if (actualpower < 50.0f) return;
    actualpower -= 40.0f;
    if (rotatingscript) rotatingscript->rotation();
    // The turn ends in the cruise setting, with the speed effect refreshed.
    speedup();
    simplespeedactivate();
}

/* COCKPIT: CONTROLS AND VOLUMES */

void GAME_MANAGER::updateui() {
    show(killpopup, false);
    for (const auto& e : modeelements) show(e, false);
    for (const auto& m : weaponsmasks) show(m, false);
    if (mode == 0) {
        show_entry(modeelements, 0, true);
        show_entry(modeelements, 2, true);
    } else if (mode == 1 || mode == 2) {
        show_entry(modeelements, 1, true);
        show_entry(modeelements, 3, true);
        show_entry(modeelements, 4, true);
    }
}

// Chooses the tilted layout and stores the choice, which the next battle's onCreate reads. The
// mask entries 2 and 3 mark the choice in the pause panel and are always set as opposites.
void GAME_MANAGER::ActivateTiltedControl() {
    show(normalcontroll, false);
    show(mobilerig, false);
    show(tiltedcontroll, true);
    controlchoice = "tilted";
    Stored::set(keys::controlchoice, controlchoice);
    show_entry(mask, 2, true);
    show_entry(mask, 3, false);
}

// The counterpart of ActivateTiltedControl: it undoes the same three panels and two masks and
// stores "normal".
void GAME_MANAGER::ActivateGyroscope() {
    show(normalcontroll, true);
    show(tiltedcontroll, false);
    show(mobilerig, true);
    controlchoice = "normal";
    Stored::set(keys::controlchoice, controlchoice);
    show_entry(mask, 2, false);
    show_entry(mask, 3, true);
}

// Applies to the tilted layout alone; in the other one tiltedcontroll has to stay hidden.
void GAME_MANAGER::analogfix() {
    if (controlchoice != "tilted") return;
    // Hidden and shown again, the on-screen stick starts afresh.
    show(tiltedcontroll, false);
    show(tiltedcontroll, true);
}

// Stores the toggle as a key that is there or not, which is how pauseandplay reads it back.
void GAME_MANAGER::invert() {
    if (!m_Toggle) return;
    if (m_Toggle->isOn) {
        Stored::set(keys::invert, "true");
    } else {
        Stored::remove(keys::invert);
    }
    if (!tiltedcontroll) return;
    // The joystick is told after the key has changed, so that its refresh comes with the new
    // setting in place.
    if (GameObject* stick = tiltedcontroll->find_child("Joystick/joystick")) {
        if (auto* joystick = stick->get_component<runtime::Joystick>()) joystick->RefreshInvert();
    }
}

void GAME_MANAGER::BalanceAccele() {
    if (tiltInput) tiltInput->centreAngleOffset = runtime::Input::acceleration().z;
}

// Each volume is stored, then the sound manager applies it to its sources.
void GAME_MANAGER::MusicLevel() {
    if (MusicSlider) Stored::set(keys::MusicVolume, MusicSlider->value);
    if (SoundManager::instance)
        SoundManager::instance->SetSound(std::string(keys::MusicVolume.name));
}

void GAME_MANAGER::UiLevel() {
    if (UiSlider) Stored::set(keys::UiVolume, UiSlider->value);
    if (SoundManager::instance) SoundManager::instance->SetSound(std::string(keys::UiVolume.name));
}

void GAME_MANAGER::GamePlayLevel() {
    if (GamePlaySlider) Stored::set(keys::GameplayVolume, GamePlaySlider->value);
    if (SoundManager::instance)
        SoundManager::instance->SetSound(std::string(keys::GameplayVolume.name));
}

/* COCKPIT: FLASHES AND SOUNDS */

void GAME_MANAGER::damageeffect() {
    start_routine("damageeffectcoro");
}

// A timed sequence: the panel appears at once, its three parts after 0.5, 1 and 2 seconds, the
// parts vanish together at 3 seconds and the panel at 3.5.
Routine GAME_MANAGER::damageeffectcoro() {
    show(damage, true);
    co_await runtime::wait_seconds(0.5);
    show_entry(damagechilds, 0, true);
    co_await runtime::wait_seconds(0.5);
    show_entry(damagechilds, 1, true);
    co_await runtime::wait_seconds(1.0);
    show_entry(damagechilds, 2, true);
    co_await runtime::wait_seconds(1.0);
    for (const auto& c : damagechilds) show(c, false);
    co_await runtime::wait_seconds(0.5);
    show(damage, false);
}

void GAME_MANAGER::KillEffectStart() {
    start_routine("killeffectcoro");
}

// Shows the kill effect for one second; Addkilled starts it through KillEffectStart.
Routine GAME_MANAGER::killeffectcoro() {
    show(killeffect, true);
    co_await runtime::wait_seconds(1.0);
    show(killeffect, false);
}

// Plays one of the battle's sounds by its index; the start of the battle uses 1 and the pause 2.
// An index outside the list is ignored, so a scene with fewer sounds stays silent.
void GAME_MANAGER::playaudio(int audiochoice) {
    if (!source || audiochoice < 0 || audiochoice >= static_cast<int>(soundeffects.size())) return;
    source->play_one_shot(soundeffects[static_cast<std::size_t>(audiochoice)], 1.0f);
}

/* SCORE */

void GAME_MANAGER::Addkilled() {
    teamkill += 1;
    KillEffectStart();
}

// Counts a loss of the player's team; the status panel shows this number as "Died".
void GAME_MANAGER::Adddead() {
    enemykill += 1;
}

/* RESULTS */

namespace {
// Entry `index` of an award table; a table the scene left short gives 0.
int award_entry(const std::vector<int>& table, int index, const char* name) {
    if (index >= 0 && index < static_cast<int>(table.size()))
        return table[static_cast<std::size_t>(index)];
    runtime::Log::error(fmt::format("The award table {} has no entry {}", name, index));
    return 0;
}

// Picks a pilot's record by pointer to member, as in pilot(&vsdata::enemyone). Without a profile
// holder it returns a shared empty record, which lives as long as the program, so the reference
// stays valid.
const playersdata& pilot(playersdata vsdata::*who) {
    static const playersdata nobody;
    return DataObject::DO ? DataObject::DO->dataobject.*who : nobody;
}
}  // namespace

// Shows the results after a short wait and settles the awards. In both branches the texts come
// first, then the award, then the event, because emit_results reads the result label and the
// totals.
Routine GAME_MANAGER::gameovercuroun() {
    if (mode == 0) {
        co_await runtime::wait_seconds(2.0);
        show(gameoverwindow, true);
        show(uiinterface, false);
        StatusPanel(0);
        show_page();
        if (result) result->set_text("Game Over");
        const int wave = wavemanager ? wavemanager->wavenumbertester : 0;
        if (wavemessage) wavemessage->set_text(std::to_string(wave));
        // Only a better wave replaces the stored record. The record is kept as a float, hence the
        // casts.
        if (static_cast<float>(wave) > Stored::get(keys::maxwaves))
            Stored::set(keys::maxwaves, static_cast<float>(wave));
        SetStatus(pilot(&vsdata::player), playergopanel);
        giveaward();
        emit_results(wave);
    } else if (mode == 1 || mode == 2) {
        co_await runtime::wait_seconds(1.0);
        show(gameoverwindow, true);
        show(uiinterface, false);
        StatusPanel(0);
        show_page();
        if (teamonescore) teamonescore->set_text("Team Score: " + std::to_string(teamkill));
        if (teamtwoscore) teamtwoscore->set_text("Team Score: " + std::to_string(enemykill));
        // Null when the player is not signed in; the statistics are then left out, but the page is
        // still shown in full.
        CloudManager* cloud = results_cloud();
        // Kills are sent for a win, a draw and a loss alike, while the win itself is counted in
        // the winning branch below.
        if (cloud) cloud->AddToStatistic("playerkills", teamkill);
        if (teamkill > enemykill) {
            if (result) result->set_text("You Win");
            giveaward();
            if (cloud) cloud->AddToStatistic("playerwins", 1);
        } else {
            if (result) result->set_text(teamkill == enemykill ? "DRAW" : "You Lost");
            // A draw or a loss earns nothing: giveaward is not called, so the labels are set to
            // zero here.
            if (coinsnumber) coinsnumber->set_text("0");
            if (rubynumber) rubynumber->set_text("0");
            if (xpnumber) xpnumber->set_text("0");
        }
        for (const auto& b : vsgobadges) show(b, true);
        // Fills card i if the scene has it. The order is fixed: player, first enemy, friend,
        // second enemy.
        auto card = [this](std::size_t i, playersdata vsdata::*who) {
            if (i < vsgameoverui.size()) SetStatus(pilot(who), vsgameoverui[i]);
        };
        card(0, &vsdata::player);
        card(1, &vsdata::enemyone);
        if (mode == 2) {
            card(2, &vsdata::friend_);
            card(3, &vsdata::enemytwo);
        } else {
            // One against one needs just the first two badges, so the ones shown above from index
            // 2 on are hidden again.
            for (std::size_t i = 2; i < vsgobadges.size(); ++i) show(vsgobadges[i], false);
        }
        // The wave is passed as 0 and goes unused, since emit_results adds it for mode 0 alone.
        emit_results(0);
    }
    // A mission shows and sends nothing.
}

void GAME_MANAGER::show_page() {
    // The dogfight modes share one page: hide every page, then show the mode's.
    for (const auto& page : gameoverpages) show(page, false);
    // Has to follow the loop: with one page standing in two entries, hiding afterwards would
    // remove it again.
    show_entry(gameoverpages, static_cast<std::size_t>(mode), true);
}

// Sends the outcome as an event. The result is read back from the label on screen, so the label
// has to be set before the call; without a label it is empty.
void GAME_MANAGER::emit_results(int wave) {
    runtime::event_json fields = {{"mode", mode}, {"result", result ? result->text : ""}};
    if (mode == 0) fields["wave"] = wave;
    fields["teamkill"] = teamkill;
    fields["enemykill"] = enemykill;
    fields["coins"] = currencyawardtotal;
    fields["rubies"] = rubyawardtotal;
    fields["xp"] = xpawardtotal;
    engine().emit("results", std::move(fields));
}

// Works out the award, shows it and passes it on for saving. The totals are set before Increasexp,
// which reads them.
void GAME_MANAGER::giveaward() {
    if (ifrewarded != 0) return;  // one award per battle
    constexpr int kFactor = 2;
    if (mode == 0) {
        const int k = wavemanager ? wavemanager->wavenumbertester : 0;
        // The first wave earns nothing. From the second on the award grows with the wave: a table
        // entry of 50 at wave 4 gives 50 * 2 * 4 = 400.
        if (k > 1) {
            currencyawardtotal = award_entry(currencyaward, 0, "currencyaward") * kFactor * k;
            rubyawardtotal = award_entry(rubyaward, 0, "rubyaward") * kFactor * k;
            xpawardtotal = award_entry(xpreward, 0, "xpreward") * kFactor * k;
            Increasexp();
        }
    } else if (mode == 1 || mode == 2) {
        // The mode is the index into the tables, and the award is doubled but does not depend on
        // the score: an entry of 100 gives 200.
        currencyawardtotal = award_entry(currencyaward, mode, "currencyaward") * kFactor;
        rubyawardtotal = award_entry(rubyaward, mode, "rubyaward") * kFactor;
        xpawardtotal = award_entry(xpreward, mode, "xpreward") * kFactor;
        Increasexp();
    }
    if (coinsnumber) coinsnumber->set_text(std::to_string(currencyawardtotal));
    if (rubynumber) rubynumber->set_text(std::to_string(rubyawardtotal));
    if (xpnumber) xpnumber->set_text(std::to_string(xpawardtotal));
    // Set on the unpaid paths too, so a later call does not work the award out again.
    ifrewarded = 1;
}

// Returns the cloud manager only if it has a session, so callers can send without further tests.
// The reason for a null is logged once, although several steps of the results ask.
CloudManager* GAME_MANAGER::results_cloud() {
    CloudManager* cloud = CloudManager::CM.get();
    if (cloud && cloud->has_session()) return cloud;
    if (!results_cloud_checked_) {
        results_cloud_checked_ = true;
        runtime::Log::info(cloud ? "Battle results not sent: not signed in (no session)"
                                 : "Battle results not sent: no cloud manager (no session)");
    }
    return nullptr;
}

void GAME_MANAGER::show_award_status(const std::string& text) {
    if (awardstatus) awardstatus->set_text(text);
}

// Called once for each award request, with null for success. One failure is enough to keep its
// message on screen, even if the requests after it succeed.
void GAME_MANAGER::award_answered(const runtime::BackendError* error) {
    if (error) {
        award_failed_ = true;
        runtime::Log::error("Battle award not credited: " + error->report());
        show_award_status("Rewards not confirmed: " + error->code);
    }
    // The count goes down for failures as well, so it reaches zero with the last answer, whatever
    // the order.
    if (--awards_in_flight_ == 0 && !award_failed_) show_award_status("Rewards saved");
}

// Sends the totals to the player's account and follows the answers. Without a session it says so
// and sends nothing.
void GAME_MANAGER::Increasexp() {
    CloudManager* cloud = results_cloud();
    if (!cloud) {
        show_award_status("Not signed in: rewards not saved");
        return;
    }
    show_award_status("Saving rewards...");
    // The answers may come after the battle has gone, so the callback holds a reference and tests
    // it before use.
    Ref<GAME_MANAGER> self(this);
    auto outcome = [self](const runtime::BackendError* error) {
        if (self) self->award_answered(error);
    };
    // One for the experience, which is sent in any case, plus one for each currency above zero:
    // 400 coins and no rubies make 2. It must match the calls below and be set before them, in
    // case an answer comes at once.
    awards_in_flight_ = 1 + (currencyawardtotal > 0) + (rubyawardtotal > 0);
    award_failed_ = false;
    if (currencyawardtotal > 0) cloud->AddInGameCurrency("CO", currencyawardtotal, outcome);
    if (rubyawardtotal > 0) cloud->AddInGameCurrency("RU", rubyawardtotal, outcome);
    cloud->AddToStatistic("playerxp", xpawardtotal, outcome);
    // Reloaded once the awards are answered, so the reload cannot bring back
    // the values from before them.
    Ref<CloudManager> cm(cloud);
    cloud->after_writes([cm] {
        if (!cm) return;
        cm->GetStatistics();
        cm->GetInventory();
    });
}

// Fills one pilot's card. Parts the card does not have are skipped, so the same function serves
// cards of different make.
void GAME_MANAGER::SetStatus(const playersdata& data, const stateui& stateUI) {
    if (stateUI.name) stateUI.name->set_text(data.name);
    if (stateUI.level) stateUI.level->set_text("Level: " + std::to_string(data.level));
    // A record without pictures keeps the card's own.
    if (stateUI.badge && data.badge) stateUI.badge->sprite = data.badge;
    if (stateUI.picture && data.photo) stateUI.picture->sprite = data.photo;
}

// Shows the status panel for state 1 in a dogfight and hides it in all other cases.
void GAME_MANAGER::StatusPanel(int state) {
    if ((mode != 1 && mode != 2) || state != 1) {
        show(statewindow, false);
        return;
    }
    show(statewindow, true);
    // The names, levels and pictures are written the first time only; the scores below are
    // refreshed on each showing.
    if (!filledstate) {
        if (mode == 2) {
            if (statetitle) statetitle->set_text("2VS2");
            SetStatus(pilot(&vsdata::player), playerstate);
            SetStatus(pilot(&vsdata::enemyone), enemyonestate);
            SetStatus(pilot(&vsdata::enemytwo), enemytwostate);
            SetStatus(pilot(&vsdata::friend_), friendstate);
        } else {
            if (statetitle) statetitle->set_text("1VS1");
            // One against one has no second pair of pilots, so their rows are hidden and not
            // filled.
            show(secondenemy, false);
            show(secondfriend, false);
            SetStatus(pilot(&vsdata::player), playerstate);
            SetStatus(pilot(&vsdata::enemyone), enemyonestate);
        }
        filledstate = true;
    }
    StatusPanelData();
}

// Writes the team's totals, not those of single pilots, so both kill labels show the same number
// and both death labels do too.
void GAME_MANAGER::StatusPanelData() {
    const std::string killed = "Killed : " + std::to_string(teamkill);
    const std::string died = "Died : " + std::to_string(enemykill);
    if (killsone) killsone->set_text(killed);
    if (killstwo) killstwo->set_text(killed);
    if (deathsone) deathsone->set_text(died);
    if (deathstwo) deathstwo->set_text(died);
}

}  // namespace MAINCONTROLLER
