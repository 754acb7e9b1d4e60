/*
 * Drives the hangar menu through a connectivity check, the player's identity and level display,
 * and a staged dogfight lobby. CheckNet opens the network window and asks for a check; the answer
 * comes back later in OnCheckFinished, which closes the window and logs in, while checkwindow
 * keeps onUpdate from starting another check meanwhile. The lobby methods fill the versus record
 * and start a coroutine that reveals the pilots and then sets timemode; from there onUpdate counts
 * targetTime down and launches the battle. loadplayerdata copies playerlevel as it stands, so
 * calculatelevelandxp has to run before a lobby opens for the record to carry the current level.
 */
#include "menus/Hangar_Manager.h"

#include <algorithm>
#include <cmath>

#include "menus/LangageManager.h"
#include "menus/UI_Manager.h"
#include "profile/CloudManager.h"
#include "profile/DataObject.h"
#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Time.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/OnlineServices.h"

namespace MAINCONTROLLER {

using runtime::ConnectivityStatus;
using runtime::GameObject;
using runtime::Log;

// Set in onCreate and cleared in onDestroy, so it is null before the first hangar exists and after
// the registered one has gone.
runtime::Ref<Hangar_Manager> Hangar_Manager::instance;

namespace {

// The highest level the level-up reaches: "stopping as soon as the level is above 18".
constexpr int kTopLevel = 19;

constexpr const char* kChecking = "Checking Connection!";
constexpr const char* kOnline = "You are online !";
constexpr const char* kNotConnected =
    "You're not connected to internet, re-chekh and retry again !";
constexpr const char* kConnectionFailed =
    "Your Connection failed , please re-connect to internet and click retry !";

// Scene references may be left unassigned; this and set_text skip a null one, so callers need no
// check of their own.
void set_active(const runtime::Ref<GameObject>& object, bool active) {
    if (object) object->set_active(active);
}

void set_text(const runtime::Ref<runtime::Text>& label, const std::string& text) {
    if (label) label->set_text(text);
}

// Returns a reference, so an empty list answers with a static empty string instead of a temporary
// that would dangle. The index relies on Random::range leaving out its upper bound: three entries
// give 0, 1 or 2.
const std::string& pick(const std::vector<std::string>& list) {
    static const std::string none;
    if (list.empty()) return none;
    return list[runtime::Random::range(0, static_cast<int>(list.size()))];
}

// The caller names the slot by pointer to member, for example &vsdata::enemyone. The result points
// into the profile holder's own record, so it must not be kept across a coroutine wait, and it is
// null when there is no holder.
playersdata* record(playersdata vsdata::*who) {
    if (!DataObject::DO) {
        Log::error("No profile holder: the versus record cannot be filled");
        return nullptr;
    }
    return &(DataObject::DO->dataobject.*who);
}

}  // namespace

// The registered names are strings of their own: renaming a member in C++ does not rename it here.
// Internal state such as the routine handles, saving_name_ and the login counter is left
// unregistered.
void Hangar_Manager::describe(runtime::TypeBuilder<Hangar_Manager>& t) {
    t.field("uimanager", &Hangar_Manager::uimanager);
    t.field("firstwindow", &Hangar_Manager::firstwindow);
    t.field("playerfirstname", &Hangar_Manager::playerfirstname);
    t.field("firstmessage", &Hangar_Manager::firstmessage);
    t.field("firstbutton", &Hangar_Manager::firstbutton);
    t.field("playerphoto", &Hangar_Manager::playerphoto);
    t.field("playerphotos", &Hangar_Manager::playerphotos);
    t.field("playername", &Hangar_Manager::playername);
    t.field("levelxp", &Hangar_Manager::levelxp);
    t.field("ranks", &Hangar_Manager::ranks);
    t.field("badges", &Hangar_Manager::badges);
    t.field("playerbadge", &Hangar_Manager::playerbadge);
    t.field("playerleveltext", &Hangar_Manager::playerleveltext);
    t.field("playerrank", &Hangar_Manager::playerrank);
    t.field("playerlevel", &Hangar_Manager::playerlevel);
    t.field("playerxp", &Hangar_Manager::playerxp);
    t.field("levelrequiredxp", &Hangar_Manager::levelrequiredxp);
    t.field("levelfillbar", &Hangar_Manager::levelfillbar);
    t.field("levelpourcentage", &Hangar_Manager::levelpourcentage);
    t.field("levelup", &Hangar_Manager::levelup);
    t.field("levelupnumber", &Hangar_Manager::levelupnumber);
    t.field("levelupmessage", &Hangar_Manager::levelupmessage);
    t.field("randomnames", &Hangar_Manager::randomnames);
    t.field("randomnamestwo", &Hangar_Manager::randomnamestwo);
    t.field("modesmenu", &Hangar_Manager::modesmenu);
    t.field("onevsoneui", &Hangar_Manager::onevsoneui);
    t.field("twovstwoui", &Hangar_Manager::twovstwoui);
    t.field("playbutton", &Hangar_Manager::playbutton);
    t.field("backbutton", &Hangar_Manager::backbutton);
    t.field("timer", &Hangar_Manager::timer);
    t.field("targetTime", &Hangar_Manager::targetTime);
    t.field("timemode", &Hangar_Manager::timemode);
    t.field("networkwindow", &Hangar_Manager::networkwindow);
    t.field("networkbutton", &Hangar_Manager::networkbutton);
    t.field("networkstatus", &Hangar_Manager::networkstatus);
    t.field("checkwindow", &Hangar_Manager::checkwindow);

    // Operations registered by name. OnCheckFinished is absent because the listener made in
    // CheckNet calls it directly.
    t.operation("CheckNet", &Hangar_Manager::CheckNet);
    t.operation("networkretry", &Hangar_Manager::networkretry);
    t.operation("NetworkFail", &Hangar_Manager::NetworkFail);
    t.operation("firstimefunction", &Hangar_Manager::firstimefunction);
    t.operation<int>("SetPhoto", &Hangar_Manager::SetPhoto);
    t.operation("Changename", &Hangar_Manager::Changename);
    t.operation("calculatelevelandxp", &Hangar_Manager::calculatelevelandxp);
    t.operation("Setrank", &Hangar_Manager::Setrank);
    t.operation("levelpopup", &Hangar_Manager::levelpopup);
    t.operation("CloseLevelUp", &Hangar_Manager::CloseLevelUp);
    t.operation("loadplayerdata", &Hangar_Manager::loadplayerdata);
    t.operation("onevsonemode", &Hangar_Manager::onevsonemode);
    t.operation("twovstwomode", &Hangar_Manager::twovstwomode);
    t.operation("StopLobbyRoutine", &Hangar_Manager::StopLobbyRoutine);
    t.operation("PlayNow", &Hangar_Manager::PlayNow);
}

/* LIFECYCLE */

void Hangar_Manager::onCreate() {
    instance = this;
    lobbyRoutine = {};
    // The callback handed to CloudManager may run after this component is gone, so it holds a Ref
    // and tests it instead of capturing a bare pointer.
    runtime::Ref<Hangar_Manager> self(this);
    CloudManager::link_hangar(*this, [self] {
        if (self) self->CheckNet();
    });
    CheckNet();
}

void Hangar_Manager::onStart() {
    set_text(playername, Stored::get(keys::playername, "No Name"));
    // Goes through SetPhoto for its range check: a stored index with no portrait logs an error and
    // leaves the image as it was.
    SetPhoto(Stored::get(keys::playerpicture));
    // The presence of the key decides, not its value. It is written once a name is accepted, so a
    // refused or abandoned name brings the window back at the next start.
    set_active(firstwindow, !Stored::has(keys::firstplay));
    set_text(firstmessage, "");
}

void Hangar_Manager::onUpdate() {
    // The status is polled only while no check is pending or failed; otherwise each frame offline
    // would restart the check.
    if (!checkwindow) {
        runtime::ConnectivityChecker* c = checker();
        // Without a checker the status counts as pending, which is not a loss, so the player is
        // not thrown back to the login screen for it.
        const ConnectivityStatus status = c ? c->status() : ConnectivityStatus::PendingCheck;
        if (status == ConnectivityStatus::WalledGarden ||
            status == ConnectivityStatus::NoDNSConnection) {
            Log::info("Phone Not Connected !!");
            if (uimanager) {
                // The state is set before UpdateUI so that the refresh already sees the login
                // screen.
                uimanager->state = UI_Manager::State::Login;
                uimanager->UpdateUI();
            }
            CheckNet();  // sets checkwindow: once per loss
        }
    }
    // The countdown runs apart from the network check above. It starts when the lobby coroutine
    // sets timemode and ends in the launch below.
    if (timemode != 0) {
        targetTime -= runtime::Time::delta_time();
        // The label shows the nearest whole second, 4.6 as 5 and 2.5 as 2 (halves go to even). A
        // long frame may push the time below zero; the max shows that as 0 rather than -1.
        set_text(timer,
                 LangageManager::phrase("Starts In :") +
                     std::to_string(static_cast<int>(std::nearbyint(std::max(targetTime, 0.0f)))));
        if (targetTime <= 0.0f) {
            targetTime = 0.0f;
            // The mode is copied before timemode is cleared, since it is still needed after the
            // launch. Clearing it ends the countdown, so one countdown launches one battle.
            const int mode = timemode == 1 ? 1 : 2;
            timemode = 0;
            if (uimanager) uimanager->Playmodes("1Waveandvs");
            // After the launch's own write: this is the mode the battle reads.
            Stored::set(keys::mode, mode);
        }
    }
}

void Hangar_Manager::onDestroy() {
    unsubscribe();
    // Cleared only if it still points here: a newer hangar may have registered itself before this
    // one is destroyed.
    if (instance.get() == this) instance = nullptr;
}

/* NETWORK */

runtime::ConnectivityChecker* Hangar_Manager::checker() {
    // Asking for the service or its checker can throw; that is turned into a null pointer, which
    // callers must test.
    try {
        return &engine().service<runtime::OnlineServices>().connectivity();
    } catch (const std::exception& e) {
        // onUpdate may ask on each frame, so the failure is logged once instead of filling the
        // log.
        if (!no_checker_reported_) {
            Log::error(std::string("The network cannot be checked: ") + e.what());
            no_checker_reported_ = true;
        }
        return nullptr;
    }
}

// An id of 0 means not subscribed. OnCheckFinished and onDestroy both come here, and resetting the
// id at the end makes the second call do nothing.
void Hangar_Manager::unsubscribe() {
    if (!check_finished_) return;
    if (auto* online = engine().find_service<runtime::OnlineServices>()) {
        try {
            online->connectivity().remove_listener(check_finished_);
        } catch (const std::exception&) {
            // No checker was ever made: nothing to leave.
        }
    }
    check_finished_ = 0;
}

void Hangar_Manager::CheckNet() {
    set_active(networkwindow, true);
    // Set before the checker is looked up, so that even the early return below leaves onUpdate's
    // polling off. The player's way on is then the retry button.
    checkwindow = true;
    runtime::ConnectivityChecker* c = checker();
    if (!c) {
        set_text(networkstatus, LangageManager::phrase(kNotConnected));
        set_active(networkbutton, true);
        return;
    }
    c->set_show_debug(false);
    c->use_http204_method();
    // One subscription serves repeated checks. Adding a listener on each retry would deliver one
    // answer several times and log in as often.
    if (!check_finished_) {
        runtime::Ref<Hangar_Manager> self(this);
        check_finished_ = c->on_check_finished([self](ConnectivityStatus status) {
            if (self) self->OnCheckFinished(status);
        });
    }
    set_text(networkstatus, LangageManager::phrase(kChecking));
    // A check that is already running is restarted: the retry button checks now.
    c->start_check(false, true);
}

void Hangar_Manager::OnCheckFinished(ConnectivityStatus status) {
    // A debug line: the frame a check answers depends on the network, and a
    // headless run must log the same at every replay.
    Log::debug("Check Finished");
    if (status == ConnectivityStatus::Connected) {
        // While offline the window stays subscribed, so the checker's own
        // retries bring the hangar back as soon as the network is there.
        unsubscribe();
        set_text(networkstatus, LangageManager::phrase(kOnline));
        set_active(networkwindow, false);
        set_active(networkbutton, false);
        log_in_again();
        // Hands the watch back to onUpdate, which reads the status of the check started next and
        // notices a later loss.
        checkwindow = false;
        if (runtime::ConnectivityChecker* c = checker()) c->start_check(false, true);
    } else {
        // checkwindow stays true and the listener stays in place, so a later good answer closes
        // this window without a new call to CheckNet.
        Log::info("Not connected finished");
        set_text(networkstatus, LangageManager::phrase(kNotConnected));
        set_active(networkwindow, true);
        set_active(networkbutton, true);
    }
}

// A service that answers the check but fails the profile load sends the
// hangar round again and again: each automatic login waits twice as long as
// the one before (up to half a minute) until the main screen is reached. The
// player's own retry logs in at once.
void Hangar_Manager::log_in_again() {
    if (!uimanager) return;
    // The first login, and one the player asked for, run at once. The flag is cleared here so that
    // one press skips the pause once.
    if (retry_by_player_ || automatic_logins_ == 0) {
        retry_by_player_ = false;
        uimanager->LoginChoice();
    } else {
        // With the counter at 1 the pause is 2 seconds, then 4, 8 and 16; at 5 the power is 32 and
        // the cap makes it 30.
        const double pause = std::min(30.0, std::pow(2.0, automatic_logins_));
        // A login still waiting is stopped first, otherwise both would fire.
        if (delayed_login_) stop_routine(delayed_login_);
        delayed_login_ = start_routine(login_after(pause));
    }
    // Counted only when a login method is stored. Without one the counter does not move, so it
    // adds nothing to the next pause.
    if (Stored::has(keys::LoginMethod)) ++automatic_logins_;
}

// With the counter back at 0, the login after the next loss of network runs without a pause.
void Hangar_Manager::ProfileArrived() {
    automatic_logins_ = 0;
}

runtime::Routine Hangar_Manager::login_after(double seconds) {
    co_await runtime::wait_seconds(seconds);
    // The handle is dropped once the wait is over, so log_in_again does not try to stop a routine
    // that has already gone on to its login. uimanager is tested again because it may have gone
    // during the wait.
    delayed_login_ = {};
    if (uimanager) uimanager->LoginChoice();
}

// The button is hidden while the check runs, and a failed answer shows it again. retry_by_player_
// survives such a failure, so the first good answer after the press still logs in at once.
void Hangar_Manager::networkretry() {
    set_active(networkbutton, false);
    retry_by_player_ = true;
    CheckNet();
}

// Only shows the failure: it starts no check and leaves checkwindow alone. The retry button leads
// back into CheckNet.
void Hangar_Manager::NetworkFail() {
    set_active(networkwindow, true);
    set_active(networkbutton, true);
    set_text(networkstatus, LangageManager::phrase(kConnectionFailed));
}

/* IDENTITY */

void Hangar_Manager::firstimefunction() {
    // The backend answers later; until then a second press is ignored, even where no button is
    // assigned to be disabled.
    if (saving_name_) return;
    const std::string typed = playerfirstname ? playerfirstname->text : "";
    // Shared by the unnamed player and the confirmed name, so both leave the same stored keys and
    // close the window. It captures this, so the backend callback may call it only after testing
    // its Ref.
    auto accept = [this](const std::string& name) {
        Stored::set(keys::firstplay, 1);
        set_text(playername, name);
        Stored::set(keys::playername, name);
        set_text(firstmessage, "");
        set_active(firstwindow, false);
    };
    if (typed.empty()) {
        // A player who names nobody flies as "No Name"; the account keeps no user name.
        accept("No Name");
        return;
    }
    CloudManager* cm = CloudManager::CM.get();
    // Without a session nothing is stored and the window stays open, so the player can press again
    // once signed in.
    if (!cm || !cm->has_session()) {
        name_refused(LangageManager::phrase(
            "Not signed in: your name was not saved. Try again once you are online."));
        return;
    }
    saving_name_ = true;
    if (firstbutton) firstbutton->interactable = false;
    set_text(firstmessage, LangageManager::phrase("Saving your name..."));
    runtime::Ref<Hangar_Manager> self(this);
    // A null error means the name was saved. The typed name is captured by value, because the
    // input field may have changed by the time the answer comes.
    cm->SetPlayerName(typed, [self, typed, accept](const runtime::BackendError* error) {
        if (!self) return;
        // Unlocked before the outcome is looked at, so a refused name can be followed by another
        // try.
        self->saving_name_ = false;
        if (self->firstbutton) self->firstbutton->interactable = true;
        if (!error) {
            accept(typed);
        } else if (error->code == "UsernameTaken") {
            self->name_refused("\"" + typed + "\" is taken by another pilot: choose another name.");
        } else if (error->code == "InvalidRequest") {
            self->name_refused(LangageManager::phrase(
                "A name has 3 to 20 letters, digits, - or _, without spaces."));
        } else {
            self->name_refused("Your name could not be saved (" + error->code +
                               "). Check your connection and try again.");
        }
    });
}

// Shows the reason and keeps the window open. It writes no key, so a refusal does not count as a
// finished first play.
void Hangar_Manager::name_refused(const std::string& why) {
    Log::info("First-play name not saved: " + why);
    set_text(firstmessage, why);
    set_active(firstwindow, true);
}

void Hangar_Manager::SetPhoto(int photo) {
    // Checked before anything is written, so a bad index never replaces the stored portrait. With
    // four portraits, 0 to 3 pass.
    if (photo < 0 || photo >= static_cast<int>(playerphotos.size())) {
        Log::error("No portrait " + std::to_string(photo) + " among the " +
                   std::to_string(playerphotos.size()) + " of the hangar");
        return;
    }
    Stored::set(keys::playerpicture, photo);
    if (playerphoto) playerphoto->sprite = playerphotos[photo];
}

// Reads the stored name back into the label and saves nothing; whoever changes the name must store
// it first.
void Hangar_Manager::Changename() {
    set_text(playername, Stored::get(keys::playername, ""));
}

/* LEVELS */

int Hangar_Manager::max_level() const {
    // A table shorter than the levels caps them at its last entry.
    return std::clamp(static_cast<int>(levelxp.size()) - 1, 1, kTopLevel);
}

// Turns experience into levels, then refreshes the labels, bar and rank. If leaving level 3 takes
// 100 and leaving level 4 takes 150, a level 3 player with 120 becomes level 4 with 20 left; the
// loop stops as 20 is below 150, and the bar shows 13%.
void Hangar_Manager::calculatelevelandxp() {
    if (!CloudManager::CM) return;
    CloudManager& cm = *CloudManager::CM;
    // A reference into the cloud manager's data: the assignments in the loop update the shared
    // profile as well as this component's copies.
    PlayerStatistics& profile = cm.serverLoadedData.playerstatistics;
    // Levels are gained, and written, only from the statistics of the open
    // session; before they arrive the hangar shows what the profile holds.
    const bool loaded = cm.has_session() && cm.statistics_loaded();
    // A table of 20 entries gives 19, one of 10 gives 9, and an empty one gives 1.
    const int top = max_level();
    // A level or experience out of range from the service is read as the
    // nearest sound value; nothing is written for it.
    playerlevel = std::clamp(profile.playerlevel, loaded ? 1 : 0, top);
    playerxp = std::max(profile.playerxp, 0);
    set_text(playerleveltext, LangageManager::phrase("LVL : ") + std::to_string(playerlevel));
    // A level past the end of the table uses the last entry, and an empty table asks 0. The clamp
    // above keeps the level from being negative, which the cast to an unsigned index depends on.
    auto requirement = [this](int level) {
        if (levelxp.empty()) return 0;
        return levelxp[std::min<std::size_t>(static_cast<std::size_t>(level), levelxp.size() - 1)];
    };
    levelrequiredxp = requirement(playerlevel);
    if (levelxp.size() < static_cast<std::size_t>(kTopLevel) + 1 && !bad_table_reported_) {
        Log::warning("The level table has " + std::to_string(levelxp.size()) +
                     " entries: levels stop at " + std::to_string(top));
        bad_table_reported_ = true;
    }

    // Bounds the loop by the table's length. The size is cast before the subtraction, so an empty
    // table gives -1 and no round instead of a huge unsigned count.
    const int rounds = static_cast<int>(levelxp.size()) - 1;
    for (int i = 0; i < rounds && loaded; ++i) {
        if (playerlevel >= top || playerxp < levelrequiredxp) break;
        // A requirement of zero or less would be met by no experience at all and give levels away,
        // so the climb stops here.
        if (levelrequiredxp <= 0) {
            Log::warning("The level table asks no experience to leave level " +
                         std::to_string(playerlevel) + "; no level is given for it");
            break;
        }
        ++playerlevel;
        cm.SetorUpdateStatistics("playerlevel", playerlevel);
        set_text(playerleveltext, LangageManager::phrase("LVL : ") + std::to_string(playerlevel));
        // Must use the requirement of the level just left; levelrequiredxp moves on to the new
        // level only after the subtraction.
        playerxp -= levelrequiredxp;
        cm.SetorUpdateStatistics("playerxp", playerxp);
        profile.playerxp = playerxp;
        levelrequiredxp = requirement(playerlevel);
        // With both values copied back into the profile, a later call starts from the raised level
        // and does not grant it again.
        profile.playerlevel = playerlevel;
        // Runs once per level gained. After a jump of several levels the window is left showing
        // the last one.
        levelpopup();
    }

    // The guard avoids dividing by zero when the table asks nothing. For 1 of 8 the share is
    // 0.125: the label rounds 12.5 to 12%, while the bar takes the unrounded share.
    const double share = levelrequiredxp > 0
                             ? static_cast<double>(playerxp) / static_cast<double>(levelrequiredxp)
                             : 0.0;
    // Halves go to the even neighbour (the default rounding mode).
    set_text(levelpourcentage,
             std::to_string(static_cast<long long>(std::nearbyint(share * 100.0))) + "%");
    if (levelfillbar) levelfillbar->set_fill_amount(static_cast<float>(share));
    // Comes after the loop so that the rank follows the final level.
    Setrank();
}

// Band k covers levels 5k+1 to 5k+5: level 5 has rank 0, and level 7 has rank 1 because 5 < 7 <=
// 10. Level 0, or a level past the last band, matches nothing and leaves title and badge as they
// were.
void Hangar_Manager::Setrank() {
    for (std::size_t k = 0; k < ranks.size(); ++k) {
        const int low = 5 * static_cast<int>(k);
        if (low < playerlevel && playerlevel <= low + 5) {
            set_text(playerrank, LangageManager::phrase(ranks[k]));
            if (playerbadge && k < badges.size()) playerbadge->sprite = badges[k];
            return;
        }
    }
}

// These bands are not Setrank's fives: level 10 is index 2 here but rank 1 there, so a change to
// one does not carry over to the other. A negative level shares index 5 with levels from 18 up.
int Hangar_Manager::BadgeIndex(int level) {
    if (level < 0) return 5;
    if (level <= 4) return 0;
    if (level <= 8) return 1;
    if (level <= 12) return 2;
    if (level <= 15) return 3;
    if (level <= 17) return 4;
    return 5;
}

// A list too short for the index answers with its last badge, and an empty one with an empty
// resource, so the record always gets a value.
runtime::Resource<runtime::Sprite> Hangar_Manager::badge_for(int level) const {
    const std::size_t index = static_cast<std::size_t>(BadgeIndex(level));
    if (index < badges.size()) return badges[index];
    Log::warning("No badge " + std::to_string(index) + " among the " +
                 std::to_string(badges.size()) + " of the hangar");
    return badges.empty() ? runtime::Resource<runtime::Sprite>{} : badges.back();
}

// Reads playerlevel, so the level must be raised before the call.
void Hangar_Manager::levelpopup() {
    set_active(levelup, true);
    set_text(levelupnumber, std::to_string(playerlevel));
    set_text(levelupmessage, LangageManager::phrase("Congratulations , you achieved the level:"));
}

void Hangar_Manager::CloseLevelUp() {
    set_active(levelup, false);
}

/* VERSUS RECORD */

void Hangar_Manager::loadplayerdata() {
    playersdata* player = record(&vsdata::player);
    if (!player) return;
    player->name = Stored::get(keys::playername, "Username");
    player->level = playerlevel;
    player->badge = badge_for(playerlevel);
    // An index without a portrait falls back to the first one; with no portraits the record keeps
    // the photo it had.
    const int photo = Stored::get(keys::playerpicture);
    if (photo >= 0 && photo < static_cast<int>(playerphotos.size())) {
        player->photo = playerphotos[photo];
    } else if (!playerphotos.empty()) {
        player->photo = playerphotos.front();
    }
    // The index is checked against the menu's aircraft before the name is read, since the stored
    // paint is looked up by aircraft name and not by index.
    const int aircraft = uimanager ? uimanager->aircraftIndex : 0;
    player->aircraft = aircraft;
    std::string aircraft_name;
    if (uimanager && aircraft >= 0 && aircraft < static_cast<int>(uimanager->menuAircrafts.size()))
        aircraft_name = uimanager->menuAircrafts[aircraft].name;
    player->texture = Stored::get_int(keys::CurrentBodyColor(aircraft_name), 0);
}

// Random::range leaves out its upper bound, so levels run from 1 to 14, aircraft from 0 to 8 and
// textures from 0 to 9. The level is drawn first because the badge is derived from it.
void Hangar_Manager::loadotherplayerdata(playersdata& data) {
    data.name = Randomname();
    data.level = runtime::Random::range(1, 15);
    data.badge = badge_for(data.level);
    if (!playerphotos.empty())
        data.photo = playerphotos[runtime::Random::range(0, static_cast<int>(playerphotos.size()))];
    data.aircraft = runtime::Random::range(0, 9);
    data.texture = runtime::Random::range(0, 10);
}

std::string Hangar_Manager::Randomname() {
    using runtime::Random;
    // Draws 0 to 5: five shapes have a case of their own, and 5 falls to the default.
    switch (Random::range(0, 6)) {
        case 0: {
            // The name is drawn in its own statement before the number. Within one expression C++
            // leaves the order of the two draws open, and the same random sequence could then give
            // different names.
            const std::string& name = pick(randomnames);
            return name + "." + std::to_string(Random::range(18, 2526));
        }
        case 1: {
            const std::string& name = pick(randomnames);
            return name + pick(randomnamestwo);
        }
        case 2: {
            const std::string& name = pick(randomnames);
            return name + "_" + std::to_string(Random::range(85, 2078));
        }
        case 3: {
            const int n = Random::range(1985, 2010);
            return std::to_string(n) + pick(randomnames);
        }
        case 4:
            return "PLAYER-" + std::to_string(Random::range(203, 1685));
        default: {
            const int n = Random::range(18, 2526);
            return std::to_string(n) + pick(randomnames);
        }
    }
}

/* LOBBY */

void Hangar_Manager::onevsonemode() {
    // A lobby still revealing pilots is stopped first; two routines would otherwise both write the
    // cards and start the countdown.
    StopLobbyRoutine();
    set_active(onevsoneui, true);
    set_active(modesmenu, false);
    if (uimanager) uimanager->VsUiDisable(uimanager->vsuione.enemyone);
    loadplayerdata();
    playersdata* player = record(&vsdata::player);
    playersdata* enemy = record(&vsdata::enemyone);
    if (!player || !enemy) return;
    if (uimanager) uimanager->SetVselements(*player, uimanager->vsuione.player, true);
    // The opponent is filled in now, but its card stays disabled until the lobby routine reveals
    // it.
    loadotherplayerdata(*enemy);
    if (uimanager) uimanager->SetvsoneCycle(true);
    lobbyRoutine = start_routine(lobby(1));
}

void Hangar_Manager::twovstwomode() {
    StopLobbyRoutine();
    set_active(twovstwoui, true);
    set_active(modesmenu, false);
    if (uimanager) {
        uimanager->VsUiDisable(uimanager->vsuitwo.enemyone);
        uimanager->VsUiDisable(uimanager->vsuitwo.enemytwo);
        uimanager->VsUiDisable(uimanager->vsuitwo.friend_);
    }
    loadplayerdata();
    playersdata* player = record(&vsdata::player);
    if (!player) return;
    if (uimanager) uimanager->SetVselements(*player, uimanager->vsuitwo.player, true);
    // Each computer pilot gets its own draw. A null record skips that pilot, whereas a missing
    // player record has already ended the method.
    for (auto who : {&vsdata::enemyone, &vsdata::enemytwo, &vsdata::friend_})
        if (playersdata* pilot = record(who)) loadotherplayerdata(*pilot);
    if (uimanager) uimanager->SetvstwoCycle(true);
    lobbyRoutine = start_routine(lobby(2));
}

// Stages the search for opponents as timed reveals. One-versus-one waits 4 to 6 seconds and then 2
// more; two-versus-two waits three times 2 to 3 seconds, showing an enemy, the friend and the
// other enemy. Without uimanager it reveals nothing and starts no countdown.
runtime::Routine Hangar_Manager::lobby(int mode) {
    set_active(playbutton, false);
    // The pilots are read again after each wait: the record is the profile holder's.
    auto reveal = [this](playersdata vsdata::*who, vsuielement& card) {
        if (playersdata* pilot = record(who); pilot && uimanager)
            uimanager->SetVselements(*pilot, card, false);
    };
    // Setting timemode is what starts the countdown in onUpdate. The back button goes at the same
    // moment, as the launch is now on its way.
    auto ready = [this](int countdown) {
        set_active(playbutton, true);
        set_active(backbutton, false);
        timemode = countdown;
    };
    if (mode == 1 && uimanager) {
        co_await runtime::wait_seconds(runtime::Random::range(4, 7));
        reveal(&vsdata::enemyone, uimanager->vsuione.enemyone);
        co_await runtime::wait_seconds(2.0);
        ready(1);
        uimanager->SetvsoneCycle(false);
    } else if (mode == 2 && uimanager) {
        co_await runtime::wait_seconds(runtime::Random::range(2, 4));
        reveal(&vsdata::enemyone, uimanager->vsuitwo.enemyone);
        co_await runtime::wait_seconds(runtime::Random::range(2, 4));
        reveal(&vsdata::friend_, uimanager->vsuitwo.friend_);
        co_await runtime::wait_seconds(runtime::Random::range(2, 4));
        reveal(&vsdata::enemytwo, uimanager->vsuitwo.enemytwo);
        uimanager->SetvstwoCycle(false);
        ready(2);
    }
    // Forgets the finished routine, so StopLobbyRoutine does not try to stop it later.
    lobbyRoutine = {};
}

// Stops the reveals only: a countdown already set in timemode goes on in onUpdate.
void Hangar_Manager::StopLobbyRoutine() {
    if (lobbyRoutine) stop_routine(lobbyRoutine);
    lobbyRoutine = {};
}

void Hangar_Manager::PlayNow() {
    // Leaves the launch to the next onUpdate, so the battle starts from one place. Without a
    // countdown the press does nothing.
    if (timemode != 0) targetTime = 0.0f;
}

}  // namespace MAINCONTROLLER
