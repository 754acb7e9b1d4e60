#pragma once

#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

class CloudManager;

// A small account panel for a menu: its buttons and fields reach the live
// cloud manager (CloudManager.CM, whichever instance that is), and its label
// shows the account's state: not signed in, loading, or level, experience
// and balances. With `loginbystoredmethod` it also logs in once by the stored
// "LoginMethod" when it first runs, as a menu's login choice does.
class CloudAccountPanel : public runtime::Component {
  public:
    runtime::Ref<runtime::Text> status;
    bool loginbystoredmethod = false;

    static constexpr const char* type_name = "MAINCONTROLLER::CloudAccountPanel";
    static void describe(runtime::TypeBuilder<CloudAccountPanel>& t);

    void onStart() override;
    void onUpdate() override;

    void MobileIdLogin();
    void LoginWithFacebook();
    void OnClickLogin();
    void GetUserEmail(const std::string& emailIn);
    void GetUserPassword(const std::string& passwordIn);
    void GetUsername(const std::string& usernameIn);

    // The label's text for the cloud manager's present state.
    static std::string describe_account();

  private:
    CloudManager* cloud(const char* what);
};

}  // namespace MAINCONTROLLER
