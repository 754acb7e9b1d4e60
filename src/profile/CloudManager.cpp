/*
 * Mirrors one player's backend account in `serverLoadedData` and sends changes back. A login opens
 * a session, which clears the mirror if the account is another one; the load then requests the
 * statistics and the catalogs side by side, and the last listed catalog's answer requests the
 * inventory. Callbacks pass through answer(), which drops those whose manager is gone and, where
 * guarded, those of an earlier session. Sequence numbers discard answers that arrive out of order,
 * and a count of open writes holds statistics reads back until the writes are answered.
 */
#include "profile/CloudManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>

#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Scene.h"
#include "runtime/services/Application.h"
#include "runtime/services/BackendClient.h"
#include "runtime/services/CredentialStorage.h"
#include "runtime/services/OnlineServices.h"
#include "runtime/services/SocialClient.h"

namespace MAINCONTROLLER {

using runtime::BackendError;
using runtime::Log;

// The instance that other code reaches. onCreate() fills it when it is empty and destroys a second
// instance, so the first one's profile stays in use.
runtime::Ref<CloudManager> CloudManager::CM;
// Static, so a later manager in the same run knows of an earlier start. LoginWithFacebook() still
// asks the client itself before it skips the start.
bool CloudManager::fbinit = false;

namespace {

// The protected credential storage of the data folder, opened once per run.
struct StoredCredentials {
    explicit StoredCredentials(runtime::Engine&) {
        try {
            storage = std::make_unique<runtime::CredentialStorage>(
                runtime::CredentialStorage::default_folder());
        } catch (const std::exception& e) {
            // The pointer stays null after a failure, and users of credentials() treat null as
            // nothing stored, so logins go on without saved credentials.
            Log::error(std::string("The stored credentials cannot be used: ") + e.what());
        }
    }
    std::unique_ptr<runtime::CredentialStorage> storage;
};

// The service keeps ownership of the storage; callers must test for null and must not delete it.
runtime::CredentialStorage* credentials() {
    return runtime::Engine::current().service<StoredCredentials>().storage.get();
}

// The owner is held beside its callbacks so that they are run only while that component is alive;
// they may refer to it.
struct MenuLink {
    runtime::Ref<runtime::Component> owner;
    CloudManager::MenuHooks hooks;
};
// A function-level static belongs to no manager, so the link stays in place when one manager is
// removed and another takes over.
MenuLink& menu_link() {
    static MenuLink link;
    return link;
}
struct HangarLink {
    runtime::Ref<runtime::Component> owner;
    std::function<void()> check_net;
};
HangarLink& hangar_link() {
    static HangarLink link;
    return link;
}

// The pointer to member picks which callback to run. The callback itself is tested too, because
// calling an empty std::function throws; a menu may therefore fill in only the hooks it needs.
void run_menu_hook(std::function<void()> CloudManager::MenuHooks::*hook) {
    MenuLink& link = menu_link();
    if (link.owner && link.hooks.*hook) (link.hooks.*hook)();
}

// The catalogs in the order of the start-up load; "canon" comes last and asks
// for the inventory.
struct CatalogName {
    const char* name;
    CloudManager::CatalogList list;
};
constexpr CatalogName kCatalogs[] = {
    {"aircraft", &ServerLoadedData::aircraftdata}, {"missile", &ServerLoadedData::missiledata},
    {"agm", &ServerLoadedData::agmdata},           {"color", &ServerLoadedData::colordata},
    {"flag", &ServerLoadedData::flagdata},         {"wing", &ServerLoadedData::wingdata},
    {"armor", &ServerLoadedData::armordata},       {"reactor", &ServerLoadedData::reactordata},
    {"canon", &ServerLoadedData::canondata}};
// Taken from the table, so a new entry also raises the number of answers profile_loaded() waits
// for.
constexpr int kCatalogCount = static_cast<int>(std::size(kCatalogs));

// The starter items in the order they are granted; the last asks for the inventory.
struct StarterItem {
    const char* item;
    const char* catalog;
};
constexpr StarterItem kStarterItems[] = {{"Aircraft0", "aircraft"}, {"agm0", "agm"},
                                         {"canon0", "canon"},       {"flag0", "flag"},
                                         {"missile0", "missile"},   {"color0", "color"}};

// Summed in 64 bits because signed 32-bit overflow is undefined. 2147483600 + 100 gives
// 2147483700, which is cut to 2147483647; a sum below the lowest value is cut the same way.
std::int32_t saturating_add(std::int32_t a, std::int32_t b) {
    std::int64_t sum = static_cast<std::int64_t>(a) + b;
    if (sum > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

void CloudManager::describe(runtime::TypeBuilder<CloudManager>& t) {
    t.field("username", &CloudManager::username);
    t.field("addLoginPanel", &CloudManager::addLoginPanel);
    t.field("recoverButton", &CloudManager::recoverButton);
    t.field("serverLoadedData", &CloudManager::serverLoadedData);
    t.field("granted", &CloudManager::granted);
    t.field("titleid", &CloudManager::titleid);

    t.operation<const std::string&>("GetUserEmail", &CloudManager::GetUserEmail);
    t.operation<const std::string&>("GetUserPassword", &CloudManager::GetUserPassword);
    t.operation<const std::string&>("GetUsername", &CloudManager::GetUsername);
    t.operation("OnClickLogin", &CloudManager::OnClickLogin);
    t.operation("OnClickAddLogin", &CloudManager::OnClickAddLogin);
    t.operation("MobileIdLogin", &CloudManager::MobileIdLogin);
    t.operation("LoginWithFacebook", &CloudManager::LoginWithFacebook);
    t.operation("GetAllData", &CloudManager::GetAllData);
    t.operation("GetStatistics", &CloudManager::GetStatistics);
    t.operation("GetInventory", &CloudManager::GetInventory);
    t.operation("UpdateData", &CloudManager::UpdateData);
    t.operation("GetFirstTimeData", &CloudManager::GetFirstTimeData);
    // These three go through the overloads that take a single struct, which unpack it for the
    // calls with separate arguments.
    t.operation<const PurchaseOrder&>("BuyItem", &CloudManager::BuyItem);
    t.operation<const CurrencyChange&>("AddInGameCurrency", &CloudManager::AddInGameCurrency);
    t.operation<const CurrencyChange&>("SubstractInGameCurrency",
                                       &CloudManager::SubstractInGameCurrency);
}

/* HELPERS */

template <class A>
std::function<void(const A&)> CloudManager::answer(Handler<A> handler, bool guarded) {
    // A Ref instead of `this`, because the answer may arrive after the component was destroyed.
    runtime::Ref<CloudManager> self(this);
    // The session at the time of sending is stored in the callback. A request sent in session 1
    // and answered after begin_session() made it 2 is dropped when guarded. Login requests go
    // unguarded, since their answer is what opens the new session.
    const std::uint64_t session = session_;
    return [self, session, guarded, handler = std::move(handler)](const A& a) {
        CloudManager* cm = self.get();
        if (!cm) return;  // the battle's exit removed it; the answer has no reader
        if (guarded && cm->session_ != session) {
            Log::debug("A backend answer for a previous account was dropped");
            return;
        }
        handler(*cm, a);
    };
}

// Gives null instead of throwing, so each caller tests the result and reports through its failure
// callback. The flag is set only after the title identifier went through; if that throws, the next
// call tries again.
runtime::BackendClient* CloudManager::client() {
    try {
        runtime::BackendClient& c = engine().service<runtime::OnlineServices>().backend();
        if (!title_set_) {
            c.set_title_id(runtime::BackendClient::resolve_title_id(
                titleid, [](const char* name) -> const char* { return std::getenv(name); }));
            title_set_ = true;
        }
        return &c;
    } catch (const std::exception& e) {
        Log::error(std::string("The game backend cannot be used: ") + e.what());
        return nullptr;
    }
}

void CloudManager::fail_later(std::function<void(const BackendError&)> fail,
                              const std::string& why) {
    BackendError e{"", 0, "NotReady", why};
    // Posted to the queue rather than called here, so the caller returns before its failure
    // callback runs, as with an answer from the backend. Code after a request can rely on that
    // order even when there is no backend.
    engine().main_queue().post([fail = std::move(fail), e] { fail(e); });
}

// Does nothing without a linked, living hangar, so failure paths can call it in any scene.
void CloudManager::CheckNet() {
    HangarLink& link = hangar_link();
    if (link.owner && link.check_net) link.check_net();
}

// Replaces the earlier link whole: the last component to link is the one whose hooks run.
void CloudManager::link_menu(runtime::Component& owner, MenuHooks hooks) {
    menu_link() = {runtime::Ref<runtime::Component>(owner), std::move(hooks)};
}

void CloudManager::link_hangar(runtime::Component& owner, std::function<void()> check_net) {
    hangar_link() = {runtime::Ref<runtime::Component>(owner), std::move(check_net)};
}

// The result points into `s` and must not be kept past a change of that object. "granted" is left
// out on purpose of this lookup's use: it is a marker without a local number, so AddToStatistic()
// refuses it.
std::int32_t* CloudManager::statistic(PlayerStatistics& s, std::string_view name) {
    if (name == "playerxp") return &s.playerxp;
    if (name == "playerlevel") return &s.playerlevel;
    if (name == "playerkills") return &s.playerkills;
    if (name == "playerwins") return &s.playerwins;
    return nullptr;
}

// Gives a pointer to member, not the address of a list, so it stays valid when `serverLoadedData`
// is replaced. An unknown catalog gives null.
CloudManager::CatalogList CloudManager::list_of(std::string_view catalog) {
    for (const CatalogName& c : kCatalogs) {
        if (catalog == c.name) return c.list;
    }
    return nullptr;
}

bool CloudManager::profile_loaded() const {
    // All three parts are needed. One failed catalog leaves the count at 8 of 9, and the profile
    // then counts as not loaded until a later GetAllData() gets all nine.
    return statistics_loaded_ && catalogs_loaded_ == kCatalogCount && inventory_loaded_;
}

/* LIFECYCLE */

void CloudManager::onCreate() {
    if (!CM) {
        engine().keep_across_scene_loads(game_object());
        CM = this;
    } else if (CM.get() != this) {
        // The menu scene was loaded again: the first cloud manager keeps its profile.
        engine().destroy(&game_object());
    }
    // The backend title identifier is set on the client before this cloud
    // manager's first request (client()), so a battle without a backend makes
    // no connection just by holding a cloud manager.
}

void CloudManager::onStart() {
    // An instance that is not the kept one must not start a second login.
    if (CM.get() != this) return;
    // Stored e-mail credentials are used only when the manager starts in the hangar scene;
    // elsewhere a login has to be asked for.
    if (engine().active_scene().name() != "0HANGAR_SCENE") return;
    runtime::CredentialStorage* stored = credentials();
    if (!stored || !stored->has(CredentialKeys::EMAIL)) return;
    // The e-mail's presence decides whether to try. A missing password becomes an empty string and
    // the login is still sent.
    userEmail = stored->get(CredentialKeys::EMAIL).value_or("");
    userPassword = stored->get(CredentialKeys::PASSWORD).value_or("");
    OnClickLogin();
}

/* LOGIN */

void CloudManager::GetUserEmail(const std::string& emailIn) {
    userEmail = emailIn;
}
void CloudManager::GetUserPassword(const std::string& passwordIn) {
    userPassword = passwordIn;
}
void CloudManager::GetUsername(const std::string& usernameIn) {
    username = usernameIn;
}

// True only when the account changed. A repeated login to the same account keeps the mirror, the
// queued writes and the session number, so answers under way still count.
bool CloudManager::begin_session(const runtime::LoginResult& r) {
    if (r.player_id == player_id_) return false;
    player_id_ = r.player_id;
    // From here on guarded answers of the previous account are dropped. The counters and flags
    // below must therefore be reset by hand, because the callbacks that would have lowered or
    // cleared them no longer run.
    ++session_;
    // A new account: nothing of the previous one may show or be written to it.
    serverLoadedData = ServerLoadedData{};
    granted = false;
    granting_ = false;
    statistics_loaded_ = false;
    reload_statistics_queued_ = false;
    // Left above zero, this would hold back every statistics read of the new account, as the old
    // writes' answers never reach write_finished().
    writes_in_flight_ = 0;
    after_writes_.clear();
    statistics_queue_.clear();
    // Left true, it would block send_statistics() for the new account. The sequence numbers, by
    // contrast, are not reset: they keep rising, so a new request still ranks above what was
    // applied before.
    statistics_sending_ = false;
    pending_deltas_.clear();
    owned_.clear();
    catalogs_loaded_ = 0;
    inventory_loaded_ = false;
    reported_loaded_ = false;
    return true;
}

void CloudManager::store_credentials() {
    runtime::CredentialStorage* stored = credentials();
    if (!stored) return;
    // A storage failure is logged and goes no further: the login that led here stays valid, and
    // only the automatic login at a later start lacks its data.
    try {
        stored->set(CredentialKeys::EMAIL, userEmail);
        stored->set(CredentialKeys::PASSWORD, userPassword);
    } catch (const std::exception& e) {
        Log::error(std::string("The credentials could not be stored: ") + e.what());
    }
}

void CloudManager::MobileIdLogin() {
    // The loading display comes up before the request; LoginFailedBackToButtons() is what brings
    // the buttons back.
    run_menu_hook(&MenuHooks::LoginLoadingUI);
    auto ok = answer<runtime::LoginResult>(
        [](CloudManager& cm, const runtime::LoginResult& r) { cm.OnLoginMobileSuccess(r); }, false);
    auto fail = answer<BackendError>(
        [](CloudManager& cm, const BackendError& e) { cm.LoginFailedBackToButtons(e); }, false);
    runtime::BackendClient* c = client();
    const std::string& device = runtime::Application::current().device_unique_identifier();
    // An empty identifier cannot name a guest account, so it takes the same failure path as a
    // missing backend.
    if (!c || device.empty()) {
        fail_later(fail, "no backend or no device identifier");
        return;
    }
    c->login_with_device_id(device, true, ok, fail);
}

void CloudManager::OnLoginMobileSuccess(const runtime::LoginResult& r) {
    // The result is ignored on purpose of a full refresh: this login loads the profile even for
    // the same account, where the e-mail login reloads only for a changed one.
    begin_session(r);
    // CloudAccountPanel::onStart() reads this value to repeat the same login, so the two spellings
    // must match.
    Stored::set(keys::LoginMethod, "guest");
    GetAllData();
}

void CloudManager::LoginFailedBackToButtons(const BackendError& e) {
    Log::error(e.report());
    run_menu_hook(&MenuHooks::LoginButtonsUI);
    CheckNet();
}

// Like client(), turns an exception into null, so callers test the pointer and need no try block.
runtime::SocialClient* CloudManager::social() {
    try {
        return &engine().service<runtime::OnlineServices>().social();
    } catch (const std::exception& e) {
        Log::error(std::string("The social network client cannot be used: ") + e.what());
        return nullptr;
    }
}

void CloudManager::LoginWithFacebook() {
    run_menu_hook(&MenuHooks::LoginLoadingUI);
    runtime::SocialClient* sc = social();
    if (!sc) {
        fail_later(
            answer<BackendError>(
                [](CloudManager& cm, const BackendError& e) { cm.LoginFailedBackToButtons(e); },
                false),
            "no social network client");
        return;
    }
    // Both must hold: the flag alone says only that an earlier start succeeded, while the client
    // says whether it is ready now.
    if (fbinit && sc->is_initialized()) {
        OnFacebookInitialized();
        return;
    }
    runtime::Ref<CloudManager> self(this);
    // The start may finish after this manager is gone, so the callback goes through the Ref and
    // then does nothing.
    sc->init([self] {
        if (self) self->OnFacebookInitialized();
    });
}

void CloudManager::OnFacebookInitialized() {
    runtime::SocialClient* sc = social();
    if (!sc) return;
    runtime::SocialClient& social = *sc;
    // A client that could not start is not marked initialised: the next try starts it again.
    fbinit = social.is_initialized();
    // Any earlier social login is ended first, so that the token read below belongs to the login
    // requested here.
    if (social.is_logged_in()) social.log_out();
    runtime::Ref<CloudManager> self(this);
    social.log_in_with_read_permissions([self](const runtime::SocialClient::LoginResult& result) {
        CloudManager* cm = self.get();
        if (!cm) return;
        // OnFacebookLoggedIn
        if (!result.error.empty()) {
            // The social client reports its error as text, not as a BackendError, so the steps of
            // LoginFailedBackToButtons() are done here directly.
            Log::error("Social network login failed: " + result.error);
            run_menu_hook(&MenuHooks::LoginButtonsUI);
            CheckNet();
            return;
        }
        // A cancelled login has no token; the backend's refusal takes the error path.
        runtime::BackendClient* c = cm->client();
        auto fail = cm->answer<BackendError>(
            [](CloudManager& m, const BackendError& e) { m.LoginFailedBackToButtons(e); }, false);
        if (!c) {
            cm->fail_later(fail, "no backend");
            return;
        }
        // Looked up again because this runs in a later callback. Without a client the token is
        // empty and the backend decides, as it does for a cancelled login.
        runtime::SocialClient* sc = cm->social();
        const std::string token = sc ? sc->access_token() : std::string();
        c->login_with_social_token(token, true,
                                   cm->answer<runtime::LoginResult>(
                                       [](CloudManager& m, const runtime::LoginResult& r) {
                                           m.OnBackendFacebookAuthComplete(r);
                                       },
                                       false),
                                   fail);
    });
    Log::info("On facebook initialized ");
}

void CloudManager::OnBackendFacebookAuthComplete(const runtime::LoginResult& r) {
    begin_session(r);
    Stored::set(keys::LoginMethod, "facebook");
    GetAllData();
    Log::info("Backend login with the social network completed");
}

// One action serves both login and registration, using the values last given to GetUserEmail() and
// GetUserPassword(). A failure goes to OnLoginFailure(), which registers the same e-mail.
void CloudManager::OnClickLogin() {
    auto ok = answer<runtime::LoginResult>(
        [](CloudManager& cm, const runtime::LoginResult& r) { cm.OnLoginSuccess(r); }, false);
    auto fail = answer<BackendError>(
        [](CloudManager& cm, const BackendError& e) { cm.OnLoginFailure(e); }, false);
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    c->login_with_email(userEmail, userPassword, ok, fail);
}

void CloudManager::OnLoginSuccess(const runtime::LoginResult& r) {
    store_credentials();
    if (recoverButton) recoverButton->set_active(false);
    // Another account than the profile shown: load its own, so that nothing
    // computed from the previous account's numbers is written to this one.
    if (begin_session(r)) GetAllData();
}

// Registration follows whatever the error code was. Without a backend the chain is short: the
// login failure is posted, this method posts a second one, and OnRegisterFailure() ends it.
void CloudManager::OnLoginFailure(const BackendError& e) {
    Log::info("E-mail login failed (" + e.code + "); registering the e-mail instead");
    auto ok = answer<runtime::LoginResult>(
        [](CloudManager& cm, const runtime::LoginResult& r) { cm.OnRegisterSuccess(r); }, false);
    auto fail = answer<BackendError>(
        [](CloudManager& cm, const BackendError& err) { cm.OnRegisterFailure(err); }, false);
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    c->register_user(userEmail, userPassword, username, ok, fail);
}

void CloudManager::OnRegisterSuccess(const runtime::LoginResult& r) {
    store_credentials();
    // Registering also answers with a login result, so the new account's session and load begin
    // here with no separate login.
    if (begin_session(r)) GetAllData();
}

void CloudManager::OnRegisterFailure(const BackendError& e) {
    Log::error(e.report());
    CheckNet();
}

void CloudManager::OnClickAddLogin() {
    // Success is guarded because it stores the credentials: once another account has logged in, a
    // late answer must not save them. The failure below is unguarded, so it is logged in either
    // case.
    auto ok = answer<runtime::AddLoginResult>(
        [](CloudManager& cm, const runtime::AddLoginResult&) { cm.OnAddLoginSuccess(); });
    auto fail = answer<BackendError>(
        [](CloudManager& cm, const BackendError& e) { cm.OnRegisterFailure(e); }, false);
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    c->add_username_password(userEmail, userPassword, username, ok, fail);
}

void CloudManager::OnAddLoginSuccess() {
    store_credentials();
    if (addLoginPanel) addLoginPanel->set_active(false);
}

/* PROFILE */

void CloudManager::GetAllData() {
    // Marks catalog answers with their load. A reload of the same account does not change the
    // session, so the guard in answer() would let the old answers through, and they would be
    // counted twice in `catalogs_loaded_`.
    ++load_;
    // Every list is replaced by its catalog's answer; nothing of an earlier
    // load stays beside it.
    for (const CatalogName& c : kCatalogs) (serverLoadedData.*(c.list)).clear();
    catalogs_loaded_ = 0;
    inventory_loaded_ = false;
    reported_loaded_ = false;
    // `statistics_loaded_` is not cleared for a reload, so additions made meanwhile are still
    // computed from the figures at hand instead of waiting.
    GetStatistics();
    // The requests go out without waiting for each other. Only the "canon" answer leads to
    // GetInventory(), which may thus be answered before slower catalogs; OnCatalog() allows for
    // that.
    for (const CatalogName& c : kCatalogs)
        GetCatalog(c.name, c.list, std::string_view(c.name) == "canon");
}

void CloudManager::GetStatistics() {
    if (writes_in_flight_ > 0) {
        // Read after the writes, or the answer may not hold them yet.
        if (!reload_statistics_queued_) {
            // One reload covers all calls made while writes are open, so further calls find the
            // flag set and return.
            reload_statistics_queued_ = true;
            after_writes([this] {
                // Cleared before the call, because a callback run earlier in the same round may
                // have started a write; GetStatistics() must then be able to queue itself again.
                reload_statistics_queued_ = false;
                GetStatistics();
            });
        }
        return;
    }
    // The two numbers answer different questions: `seq` orders the read requests among themselves,
    // and `writes` shows whether a statistic was changed after the request left.
    const std::uint64_t seq = ++statistics_sent_;
    const std::uint64_t writes = writes_sent_;
    auto ok = answer<std::vector<runtime::StatisticValue>>(
        [seq, writes](CloudManager& cm, const std::vector<runtime::StatisticValue>& s) {
            cm.OnStatistics(s, seq, writes);
        });
    auto fail = answer<BackendError>([](CloudManager& cm, const BackendError& e) {
        Log::error(e.report());
        if (!cm.statistics_loaded_) {
            // Additions waiting for the statistics cannot be computed: they fail.
            auto pending = std::move(cm.pending_deltas_);
            // The entries were moved out first, so an outcome that adds to a statistic again fills
            // the member and not the vector being walked. clear() is needed because a moved-from
            // vector has no promised content.
            cm.pending_deltas_.clear();
            for (const PendingDelta& p : pending)
                if (p.outcome) p.outcome(&e);
        }
        CheckNet();
    });
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    c->get_player_statistics(ok, fail);
}

void CloudManager::OnStatistics(const std::vector<runtime::StatisticValue>& stats,
                                std::uint64_t seq, std::uint64_t writes_at_send) {
    // If requests 4 and 5 are out and 5 is answered first, the applied number becomes 5 and the
    // late answer to 4 is ignored.
    if (seq <= statistics_applied_) return;  // a later answer is applied already
    // Sent at write count 7 and answered at 8, the values may be older than the local ones, and
    // applying them would undo the change on screen. GetStatistics() waits by itself while that
    // write is open.
    if (writes_at_send != writes_sent_) {
        // A statistic was written after this request left; the answer may not
        // hold it. Ask again once the writes are answered.
        GetStatistics();
        return;
    }
    statistics_applied_ = seq;
    PlayerStatistics& s = serverLoadedData.playerstatistics;
    // These record which names the answer held, since a missing statistic must be told apart from
    // one whose value is 0.
    bool xp = false, level = false, kills = false, wins = false, has_granted = false;
    for (const runtime::StatisticValue& v : stats) {
        if (v.statistic_name == "playerxp") {
            s.playerxp = v.value;
            xp = true;
        } else if (v.statistic_name == "playerlevel") {
            s.playerlevel = v.value;
            level = true;
        } else if (v.statistic_name == "playerkills") {
            s.playerkills = v.value;
            kills = true;
        } else if (v.statistic_name == "playerwins") {
            s.playerwins = v.value;
            wins = true;
        } else if (v.statistic_name == "granted") {
            // Presence alone counts: GetFirstTimeData() writes this statistic with the value 0.
            has_granted = true;
        }
    }
    // Only ever raised here. BuyItem() can set the flag locally as well, and an answer without the
    // statistic must not take that back.
    if (has_granted) granted = true;
    statistics_loaded_ = true;
    if (!granted) GetFirstTimeData();
    // A missing statistic gets its default both locally and on the account. On a new account the
    // "playerxp" write goes out first; while it is unanswered the other three wait in the queue
    // and then leave as one update.
    if (!xp) {
        s.playerxp = 0;
        SetorUpdateStatistics("playerxp", 0);
    }
    if (!level) {
        s.playerlevel = 1;
        SetorUpdateStatistics("playerlevel", 1);
    }
    if (!kills) {
        s.playerkills = 0;
        SetorUpdateStatistics("playerkills", 0);
    }
    if (!wins) {
        s.playerwins = 0;
        SetorUpdateStatistics("playerwins", 0);
    }
    // After the defaults, so that waiting additions have a base: a new account with one level
    // waiting gets 1 + 1 = 2. Before them, the default would overwrite the sum.
    flush_pending_statistics();
    note_loaded();
    run_menu_hook(&MenuHooks::StatisticsLoaded);
}

void CloudManager::write_started() {
    ++writes_in_flight_;
}

void CloudManager::write_finished() {
    // Never goes below zero, which keeps the equality test in after_writes() meaningful.
    if (writes_in_flight_ > 0) --writes_in_flight_;
    if (writes_in_flight_ > 0) return;
    // Taken out before running, because a callback may call after_writes() again and append to the
    // member. All of this round run even if one starts a new write, so a callback that depends on
    // there being none has to check again, as GetStatistics() does.
    auto waiting = std::move(after_writes_);
    after_writes_.clear();
    for (auto& then : waiting) then();
}

// Runs `then` inside this call when nothing is open; otherwise it waits for the answer that brings
// the count to zero.
void CloudManager::after_writes(std::function<void()> then) {
    if (writes_in_flight_ == 0) {
        then();
    } else {
        after_writes_.push_back(std::move(then));
    }
}

// Sets an absolute value and reports to no one; a failure is only logged. AddToStatistic() is the
// way to add to a value.
void CloudManager::SetorUpdateStatistics(const std::string& name, std::int32_t value) {
    queue_statistic(name, value, {});
}

void CloudManager::queue_statistic(const std::string& name, std::int32_t value, Outcome outcome) {
    // Counted when queued, not when sent, so a statistics answer that arrives while the write
    // still waits is already known to be out of date. The open-write count rises here for the same
    // reason: reads wait for queued writes too.
    ++writes_sent_;
    write_started();
    statistics_queue_.push_back({name, value, std::move(outcome)});
    send_statistics();
}

// One statistics update in flight at a time, holding the latest value of each
// name queued meanwhile: values are absolute, and two updates of one name
// answered out of order would leave the older value on the account.
void CloudManager::send_statistics() {
    if (statistics_sending_ || statistics_queue_.empty()) return;
    // Shared because the success and the failure callback both hold the batch, which must live
    // until the answer to find each entry's outcome.
    auto batch = std::make_shared<std::vector<StatisticWrite>>(std::move(statistics_queue_));
    statistics_queue_.clear();
    std::vector<runtime::StatisticValue> values;
    for (const StatisticWrite& w : *batch) {
        // Later values replace earlier ones of the same name. Queued xp 100, kills 3, xp 150 is
        // sent as xp 150, kills 3, while all three entries stay in the batch for their outcomes.
        auto same = std::find_if(values.begin(), values.end(),
                                 [&](const auto& v) { return v.statistic_name == w.name; });
        if (same != values.end()) {
            same->value = w.value;
        } else {
            values.push_back({w.name, w.value});
        }
    }
    // Set before the request and also left set when there is no backend: the posted failure clears
    // it, so writes queued until then wait their turn.
    statistics_sending_ = true;
    auto finish = [batch](CloudManager& cm, const BackendError* e) {
        // Cleared first, since the callbacks below may queue a write that has to be able to leave.
        // If one does, the last send_statistics() finds the flag set and returns.
        cm.statistics_sending_ = false;
        for (const StatisticWrite& w : *batch) {
            // Once per queued entry and not per name sent, to match the calls to write_started().
            // Three entries merged into two names still lower the count by three.
            cm.write_finished();
            if (w.outcome) w.outcome(e);
        }
        cm.send_statistics();
    };
    auto ok = answer<runtime::UpdateStatisticsResult>(
        [finish](CloudManager& cm, const runtime::UpdateStatisticsResult&) {
            finish(cm, nullptr);
        });
    auto fail = answer<BackendError>([finish](CloudManager& cm, const BackendError& e) {
        Log::error(e.report());
        finish(cm, &e);
        CheckNet();
    });
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    c->update_player_statistics(values, ok, fail);
}

// The update takes absolute values, so the sum is formed here from the local copy. That works only
// once the account's figures are loaded; until then the addition is kept in `pending_deltas_`.
void CloudManager::AddToStatistic(const std::string& name, std::int32_t delta, Outcome outcome) {
    if (!statistic(serverLoadedData.playerstatistics, name)) {
        Log::error("No statistic \"" + name + "\" in the cloud profile to add to");
        return;
    }
    if (!has_session()) {
        BackendError e{"", 0, "NotSignedIn", "no login of this cloud manager has succeeded"};
        Log::error("\"" + name + "\" not sent: " + e.message);
        // This failure is reported inside the call itself, not through the queue, so a caller must
        // be ready for its outcome before AddToStatistic() returns.
        if (outcome) outcome(&e);
        return;
    }
    pending_deltas_.push_back({name, delta, std::move(outcome)});
    if (statistics_loaded_) {
        flush_pending_statistics();
    } else {
        // Loaded first: a value computed from an empty cache would overwrite
        // the account's own.
        GetStatistics();
    }
}

void CloudManager::flush_pending_statistics() {
    auto pending = std::move(pending_deltas_);
    pending_deltas_.clear();
    for (PendingDelta& p : pending) {
        // Not null: AddToStatistic() lets only names known to statistic() into the list.
        std::int32_t* field = statistic(serverLoadedData.playerstatistics, p.name);
        // The local copy holds the new value at once, so a second award
        // before the next reload adds to it instead of to a stale one.
        *field = saturating_add(*field, p.delta);
        // With 500 xp and additions of 40 and 60, this queues 540 and then 600; if both are still
        // waiting, only 600 is sent. A failed write does not take the local sum back; the next
        // applied statistics answer replaces it.
        queue_statistic(p.name, *field, std::move(p.outcome));
    }
}

void CloudManager::GetCatalog(const std::string& catalog, CatalogList temp, bool getinventory) {
    if (!temp) {
        Log::error("No list for the catalog \"" + catalog + "\"");
        return;
    }
    // Stored with the request and compared in OnCatalog(), which is how a reload overrules
    // requests already sent.
    const std::uint64_t load = load_;
    auto ok = answer<std::vector<runtime::CatalogItem>>(
        [temp, load, getinventory](CloudManager& cm,
                                   const std::vector<runtime::CatalogItem>& items) {
            cm.OnCatalog(items, temp, load, getinventory);
        });
    auto fail = answer<BackendError>([](CloudManager&, const BackendError& e) {
        Log::error(e.report());
        CheckNet();
    });
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    c->get_catalog_items(catalog, ok, fail);
}

void CloudManager::OnCatalog(const std::vector<runtime::CatalogItem>& items, CatalogList temp,
                             std::uint64_t load, bool getinventory) {
    if (load != load_) return;  // a later start-up load replaces this one
    std::vector<PlayerData>& list = serverLoadedData.*temp;
    // Cleared again although GetAllData() did so, so that the list holds this answer alone.
    list.clear();
    for (const runtime::CatalogItem& item : items) {
        PlayerData entry;
        entry.name = item.display_name;
        entry.ItemId = item.item_id;
        // Only the first listed price is used. An item without one stays in the list with the
        // default type and price.
        if (!item.virtual_currency_prices.empty()) {
            entry.type = item.virtual_currency_prices.front().first;
            entry.price = item.virtual_currency_prices.front().second;
        } else {
            Log::warning("The catalog item \"" + item.item_id + "\" has no price");
        }
        list.push_back(std::move(entry));
    }
    // The inventory may have answered before this catalog did.
    for (const CatalogName& c : kCatalogs) {
        // Finds the catalog's name by its list, because `owned_` is keyed by name. Without this
        // step a catalog slower than the inventory would show owned items as locked.
        if (c.list != temp) continue;
        if (auto it = owned_.find(c.name); it != owned_.end()) mark_owned(list, it->second);
    }
    ++catalogs_loaded_;
    // After the counting and before the loaded check: the inventory is still open on a first load,
    // so the profile is reported by OnInventory() or by a later catalog.
    if (getinventory) GetInventory();
    note_loaded();
}

// Matches on the display name, which is also what OnInventory() collects, not on the item
// identifier. Marks are only set, never cleared; rebuilding the list is what removes them.
void CloudManager::mark_owned(std::vector<PlayerData>& list,
                              const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        for (PlayerData& entry : list) {
            if (entry.name == name) {
                entry.unlocked = true;
                break;  // a name listed twice marks its first entry only
            }
        }
    }
}

void CloudManager::GetInventory() {
    // Numbered like the statistics requests, because purchases, currency changes and refreshes can
    // each ask while an earlier answer is still on its way.
    const std::uint64_t seq = ++inventory_sent_;
    auto ok = answer<runtime::InventoryResult>(
        [seq](CloudManager& cm, const runtime::InventoryResult& inv) { cm.OnInventory(inv, seq); });
    auto fail = answer<BackendError>([](CloudManager&, const BackendError& e) {
        Log::error(e.report());
        CheckNet();
    });
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    c->get_user_inventory(ok, fail);
}

void CloudManager::OnInventory(const runtime::InventoryResult& inv, std::uint64_t seq) {
    if (seq <= inventory_applied_) return;  // an answer sent later is applied already
    inventory_applied_ = seq;
    PlayerStatistics& s = serverLoadedData.playerstatistics;
    // Pairs each currency code with its field so both are handled alike. A balance missing from
    // the answer keeps its last local value instead of becoming 0.
    for (auto [code, field] : {std::pair<const char*, std::int32_t*>{"RU", &s.playerruby},
                               std::pair<const char*, std::int32_t*>{"CO", &s.playercoin}}) {
        auto it = inv.virtual_currency.find(code);
        if (it != inv.virtual_currency.end()) {
            *field = it->second;
        } else {
            Log::warning(std::string("The inventory answer has no balance of ") + code);
        }
    }
    std::map<std::string, std::vector<std::string>, std::less<>> owned;
    for (const runtime::ItemInstance& item : inv.inventory) {
        CatalogList list = list_of(item.catalog_version);
        // An item of a catalog the game does not know marks nothing.
        if (!list) continue;
        owned[item.catalog_version].push_back(item.display_name);
    }
    // Replaced as a whole and kept, so that a catalog arriving later can still be marked from it.
    owned_ = std::move(owned);
    for (const CatalogName& c : kCatalogs) {
        // A catalog not yet answered has an empty list here and nothing to mark; OnCatalog() does
        // it when the entries arrive.
        if (auto it = owned_.find(c.name); it != owned_.end())
            mark_owned(serverLoadedData.*(c.list), it->second);
    }
    inventory_loaded_ = true;
    // Runs for each applied inventory answer, so also after a purchase, and it does not wait for
    // the rest of the profile. The hook must bear being repeated.
    run_menu_hook(&MenuHooks::ShowMainScreen);
    note_loaded();
}

void CloudManager::note_loaded() {
    // Called after each part that arrives, whatever the order; the last one passes the test, and
    // the flag keeps later refreshes from reporting again until GetAllData() clears it.
    if (reported_loaded_ || !profile_loaded()) return;
    reported_loaded_ = true;
    Log::info("Cloud profile loaded");
}

// Refreshes what play can change. The catalogs are left as they are, together with their marks.
void CloudManager::UpdateData() {
    GetStatistics();
    GetInventory();
}

void CloudManager::Purchase(const std::string& ItemId, const std::string& catalog,
                            const std::string& currency, std::uint32_t price,
                            std::function<void(CloudManager&)> ok,
                            std::function<void(CloudManager&, const BackendError&)> fail) {
    // Both callbacks are guarded, so after a change of account neither `ok` nor `fail` is called.
    auto on_ok = answer<runtime::PurchaseResult>(
        [ok](CloudManager& cm, const runtime::PurchaseResult&) { ok(cm); });
    auto on_fail =
        answer<BackendError>([fail](CloudManager& cm, const BackendError& e) { fail(cm, e); });
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(on_fail, "no backend");
        return;
    }
    c->purchase_item(catalog, ItemId, currency, price, on_ok, on_fail);
}

void CloudManager::BuyItem(const std::string& ItemId, const std::string& catalog,
                           const std::string& currency, std::uint32_t price, bool getinventory,
                           std::function<void(const BackendError* error)> outcome) {
    Purchase(
        ItemId, catalog, currency, price,
        [ItemId, getinventory, outcome](CloudManager& cm) {
            // With the flag set, GetFirstTimeData() returns at once, so no starter grant begins
            // after this purchase in the present session.
            if (ItemId == "color0" && !cm.granted) cm.granted = true;
            // Nothing is deducted or unlocked locally: the new balance and the mark come with the
            // inventory. `outcome` may therefore run while the old figures still stand, and with
            // `getinventory` false they stay until another refresh.
            if (getinventory) cm.GetInventory();
            if (outcome) outcome(nullptr);
        },
        [outcome](CloudManager&, const BackendError& e) {
            Log::error("Error buying item " + e.report());
            if (outcome) outcome(&e);
            CheckNet();
        });
}

void CloudManager::BuyItem(const PurchaseOrder& order) {
    BuyItem(order.ItemId, order.catalog, order.currency, order.price, order.getinventory);
}

void CloudManager::GetFirstTimeData() {
    // Repeated statistics answers can arrive while the purchases are open; without the second flag
    // each would start another round and reset the counter below.
    if (granted || granting_) return;  // one grant at a time per account
    granting_ = true;
    starter_left_ = static_cast<int>(std::size(kStarterItems));
    // Shared by all six answers, so one real failure is remembered whichever purchase answers
    // last.
    auto failed = std::make_shared<bool>(false);
    // The inventory is asked for once every starter purchase has answered, so
    // that it shows all six; "granted" is written only when all six are on
    // the account, so that a grant cut short is given again at the next login.
    auto answered = [failed](CloudManager& cm) {
        // Each purchase must get here exactly once, whether it succeeded or failed. The count goes
        // from 6 to 0, and only the sixth answer carries on.
        if (--cm.starter_left_ > 0) return;
        // Released even after a failure, so that a later statistics answer in the same session can
        // start the grant again.
        cm.granting_ = false;
        cm.GetInventory();
        if (*failed) return;
        cm.granted = true;
        // The value is of no account, since OnStatistics() looks only for the name.
        cm.SetorUpdateStatistics("granted", 0);
    };
    for (const StarterItem& s : kStarterItems) {
        Purchase(s.item, s.catalog, "MT", 0, answered,
                 [answered, failed](CloudManager& cm, const BackendError& e) {
                     // Already owned: granted by an earlier, interrupted grant.
                     if (e.code != "ItemAlreadyOwned") {
                         Log::error("Error buying item " + e.report());
                         *failed = true;
                         CheckNet();
                     }
                     // Failures are counted as well; otherwise the count would never reach 0, and
                     // neither the inventory request nor the release of `granting_` would happen.
                     answered(cm);
                 });
    }
}

/* PLAYER NAME */

void CloudManager::SetPlayerName(const std::string& name, Outcome outcome) {
    // Unguarded: the one who asked always hears back, even after a new login.
    auto ok = answer<runtime::UsernameResult>(
        [outcome](CloudManager&, const runtime::UsernameResult&) { outcome(nullptr); }, false);
    auto fail = answer<BackendError>(
        [outcome](CloudManager&, const BackendError& e) {
            // A name the account rules refuse is the player's to change, not a fault.
            if (e.http_status == 0) {
                Log::error(e.report());
            } else {
                Log::info(e.report());
            }
            // Called without a test for an empty function, here and on success, so SetPlayerName()
            // must be given an outcome.
            outcome(&e);
            if (e.http_status == 0) CheckNet();
        },
        false);
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    c->set_username(name, ok, fail);
}

/* CURRENCY */

void CloudManager::ChangeCurrency(bool add, const std::string& currency, std::int32_t amount,
                                  Outcome outcome) {
    // Counted as an open write, so statistics reads wait for it, but `writes_sent_` stays the
    // same: no statistic changes, and an answer already on its way remains usable.
    write_started();
    auto ok = answer<runtime::ModifyCurrencyResult>(
        [outcome](CloudManager& cm, const runtime::ModifyCurrencyResult&) {
            // Lowered before the outcome runs, so anything the outcome asks for no longer waits
            // for this change.
            cm.write_finished();
            if (outcome) outcome(nullptr);
            // The balance is read back from the account instead of being computed here, so the
            // local figure follows the inventory answer.
            cm.GetInventory();
        });
    auto fail = answer<BackendError>([outcome](CloudManager& cm, const BackendError& e) {
        Log::error(e.report());
        cm.write_finished();
        if (outcome) outcome(&e);
        CheckNet();
    });
    runtime::BackendClient* c = client();
    if (!c) {
        fail_later(fail, "no backend");
        return;
    }
    // The direction is given by the request chosen, not by the sign: `amount` is passed on
    // unchanged in both cases.
    if (add) {
        c->add_user_virtual_currency(currency, amount, ok, fail);
    } else {
        c->subtract_user_virtual_currency(currency, amount, ok, fail);
    }
}

void CloudManager::AddInGameCurrency(const std::string& currency, std::int32_t amount,
                                     Outcome outcome) {
    ChangeCurrency(true, currency, amount, std::move(outcome));
}

void CloudManager::AddInGameCurrency(const CurrencyChange& change) {
    AddInGameCurrency(change.currency, change.amount);
}

void CloudManager::SubstractInGameCurrency(const CurrencyChange& change) {
    SubstractInGameCurrency(change.currency, change.amount);
}

void CloudManager::SubstractInGameCurrency(const std::string& currency, std::int32_t amount,
                                           Outcome outcome) {
    ChangeCurrency(false, currency, amount, std::move(outcome));
}

}  // namespace MAINCONTROLLER
