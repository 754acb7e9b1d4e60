/*
 * Keeps no account state of its own. Each button or field action looks up the live cloud manager
 * at the moment of the call and passes its argument on, and the label is rebuilt by polling that
 * manager, so a replaced manager needs no new wiring.
 */
#include "profile/CloudAccountPanel.h"

#include <fmt/format.h>

#include "profile/CloudManager.h"
#include "profile/StoredKeys.h"
#include "runtime/Log.h"
#include "runtime/Time.h"

namespace MAINCONTROLLER {

void CloudAccountPanel::describe(runtime::TypeBuilder<CloudAccountPanel>& t) {
    t.field("status", &CloudAccountPanel::status);
    t.field("loginbystoredmethod", &CloudAccountPanel::loginbystoredmethod);
    t.operation("MobileIdLogin", &CloudAccountPanel::MobileIdLogin);
    t.operation("LoginWithFacebook", &CloudAccountPanel::LoginWithFacebook);
    t.operation("OnClickLogin", &CloudAccountPanel::OnClickLogin);
    t.operation<const std::string&>("GetUserEmail", &CloudAccountPanel::GetUserEmail);
    t.operation<const std::string&>("GetUserPassword", &CloudAccountPanel::GetUserPassword);
    t.operation<const std::string&>("GetUsername", &CloudAccountPanel::GetUsername);
}

// Returns null after logging, and callers then skip their action. `what` ends the logged sentence.
CloudManager* CloudAccountPanel::cloud(const char* what) {
    CloudManager* cm = CloudManager::CM.get();
    if (!cm) runtime::Log::error(std::string("No cloud manager for ") + what);
    return cm;
}

void CloudAccountPanel::onStart() {
    if (!loginbystoredmethod) return;
    CloudManager* cm = CloudManager::CM.get();
    // A manager that already has a session is left alone, so showing this menu again starts no
    // second login. A missing manager is passed over without the error that cloud() would log.
    if (!cm || cm->has_session() || !Stored::has(keys::LoginMethod)) return;
    const std::string method = Stored::get(keys::LoginMethod);
    // A stored method other than these two starts no login.
    if (method == "guest") {
        cm->MobileIdLogin();
    } else if (method == "facebook") {
        cm->LoginWithFacebook();
    }
}

void CloudAccountPanel::onUpdate() {
    // Every tenth frame is enough for a label, and it spares the formatting on the others.
    if (runtime::Time::frame_count() % 10 != 0 || !status) return;
    status->set_text(describe_account());
}

std::string CloudAccountPanel::describe_account() {
    const CloudManager* cm = CloudManager::CM.get();
    if (!cm || !cm->has_session()) return "Not signed in";
    // Tested before the figures are read: until the statistics, catalogs and inventory are all in,
    // they may still be defaults.
    if (!cm->profile_loaded()) return "Loading the profile...";
    const PlayerStatistics& s = cm->serverLoadedData.playerstatistics;
    return fmt::format("Level {}   {} XP   {} coins   {} rubies", s.playerlevel, s.playerxp,
                       s.playercoin, s.playerruby);
}

void CloudAccountPanel::MobileIdLogin() {
    if (auto* cm = cloud("the guest login")) cm->MobileIdLogin();
}
void CloudAccountPanel::LoginWithFacebook() {
    if (auto* cm = cloud("the social login")) cm->LoginWithFacebook();
}
void CloudAccountPanel::OnClickLogin() {
    if (auto* cm = cloud("the e-mail login")) cm->OnClickLogin();
}
void CloudAccountPanel::GetUserEmail(const std::string& emailIn) {
    if (auto* cm = cloud("the e-mail")) cm->GetUserEmail(emailIn);
}
void CloudAccountPanel::GetUserPassword(const std::string& passwordIn) {
    if (auto* cm = cloud("the password")) cm->GetUserPassword(passwordIn);
}
void CloudAccountPanel::GetUsername(const std::string& usernameIn) {
    if (auto* cm = cloud("the user name")) cm->GetUsername(usernameIn);
}

}  // namespace MAINCONTROLLER
