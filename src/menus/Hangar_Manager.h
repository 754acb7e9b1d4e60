#pragma once

#include <string>
#include <vector>

#include "profile/playersdata.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/services/ConnectivityChecker.h"
#include "runtime/ui/Button.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Sprite.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

class UI_Manager;

// The menu scene's second manager, on the object "Hangar_Manager": the
// network check at start and on every loss (and the login by the stored
// method once online), the player's name, portrait, level, experience bar,
// rank and badge, experience turned into levels on the backend, the
// first-play name window, and the dogfight lobby that fills the versus
// record with the player and computer pilots dressed up as players.
class Hangar_Manager : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::Hangar_Manager";
    // The live hangar manager.
    static runtime::Ref<Hangar_Manager> instance;

    runtime::Ref<UI_Manager> uimanager;

    /* FIRST PLAY AND IDENTITY */
    runtime::Ref<runtime::GameObject> firstwindow;
    runtime::Ref<runtime::InputField> playerfirstname;
    // Why the backend refused the name typed in the first-play window.
    runtime::Ref<runtime::Text> firstmessage;
    // The window's button, unusable while the name is being saved.
    runtime::Ref<runtime::Button> firstbutton;
    runtime::Ref<runtime::Image> playerphoto;
    std::vector<runtime::Resource<runtime::Sprite>> playerphotos;
    runtime::Ref<runtime::Text> playername;

    /* LEVEL, EXPERIENCE AND RANK */
    // Entry L: the experience needed to leave level L.
    std::vector<int> levelxp;
    // One rank title per band of five levels, with its badge.
    std::vector<std::string> ranks;
    std::vector<runtime::Resource<runtime::Sprite>> badges;
    runtime::Ref<runtime::Image> playerbadge;
    runtime::Ref<runtime::Text> playerleveltext, playerrank;
    int playerlevel = 0;
    int playerxp = 0;
    int levelrequiredxp = 0;
    runtime::Ref<runtime::Image> levelfillbar;
    runtime::Ref<runtime::Text> levelpourcentage;
    runtime::Ref<runtime::GameObject> levelup;
    runtime::Ref<runtime::Text> levelupnumber, levelupmessage;

    /* DOGFIGHT LOBBY */
    std::vector<std::string> randomnames, randomnamestwo;
    runtime::Ref<runtime::GameObject> modesmenu, onevsoneui, twovstwoui, playbutton, backbutton;
    runtime::Ref<runtime::Text> timer;
    float targetTime = 5.0f;
    // 0 no countdown, 1 counting down to a one-versus-one, 2 to a two-versus-two.
    int timemode = 0;

    /* NETWORK */
    runtime::Ref<runtime::GameObject> networkwindow, networkbutton;
    runtime::Ref<runtime::Text> networkstatus;
    // A network check of the hangar is pending or has failed.
    bool checkwindow = true;

    static void describe(runtime::TypeBuilder<Hangar_Manager>& t);

    void onCreate() override;
    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

    /* NETWORK */
    void CheckNet();
    void OnCheckFinished(runtime::ConnectivityStatus status);
    void networkretry();
    void NetworkFail();
    // The cloud profile's inventory arrived: the automatic logins start afresh.
    void ProfileArrived();

    /* IDENTITY */
    void firstimefunction();
    void SetPhoto(int photo);
    void Changename();

    /* LEVELS */
    void calculatelevelandxp();
    void Setrank();
    static int BadgeIndex(int level);
    void levelpopup();
    void CloseLevelUp();
    // The last level a player can reach with this table (19 with a full one).
    int max_level() const;

    /* VERSUS RECORD AND LOBBY */
    void loadplayerdata();
    void loadotherplayerdata(playersdata& data);
    std::string Randomname();
    void onevsonemode();
    void twovstwomode();
    void StopLobbyRoutine();
    // The lobby's play button: the countdown ends now.
    void PlayNow();

  private:
    runtime::ConnectivityChecker* checker();
    void unsubscribe();
    runtime::Resource<runtime::Sprite> badge_for(int level) const;
    runtime::Routine lobby(int mode);
    void name_refused(const std::string& why);
    void log_in_again();
    runtime::Routine login_after(double seconds);

    runtime::RoutineHandle lobbyRoutine;
    runtime::ConnectivityChecker::ListenerId check_finished_ = 0;
    bool no_checker_reported_ = false;
    bool bad_table_reported_ = false;
    bool saving_name_ = false;
    // Automatic logins since the profile last arrived.
    int automatic_logins_ = 0;
    bool retry_by_player_ = false;
    runtime::RoutineHandle delayed_login_;
};

}  // namespace MAINCONTROLLER
