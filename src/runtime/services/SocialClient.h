#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "runtime/MainLoopQueue.h"
#include "runtime/services/BackendClient.h"

namespace runtime {

// The social network's client, played by the backend's sign-in provider: a
// per-device social identity (a random secret kept in a 0600 file) for which
// the provider issues signed access tokens after the player consents.
//
// Main-thread use; every callback arrives through the main loop.
class SocialClient {
  public:
    struct Settings {
        std::filesystem::path identity_file;  // created on first initialise
        std::string display_name = "Pilot";   // shown as "Continue as …"
        // Without a consent prompt (headless): consent given or refused.
        bool auto_consent = true;
    };

    // The answer of a login: `error` is empty on success and on a cancel.
    struct LoginResult {
        std::string error;
        bool cancelled = false;
    };

    // Asks the player "Continue as <name>?"; call `answer` (any time later, on
    // the main thread) with the choice. The window installs one; headless runs
    // use the auto-consent setting.
    using ConsentPrompt =
        std::function<void(const std::string& display_name, std::function<void(bool)> answer)>;

    SocialClient(MainLoopQueue& queue, BackendClient& backend, Settings settings);

    void set_consent_prompt(ConsentPrompt prompt) { prompt_ = std::move(prompt); }

    // Loads or creates the device's social identity; `on_initialized` follows
    // on the main loop either way (is_initialized() tells how it went).
    void init(std::function<void()> on_initialized);
    bool is_initialized() const { return initialised_; }
    bool is_logged_in() const { return !token_.empty(); }
    void log_out();
    void log_in_with_read_permissions(std::function<void(const LoginResult&)> on_result);
    // Empty when logged out. Never log or show it.
    const std::string& access_token() const { return token_; }

  private:
    void request_token(std::function<void(const LoginResult&)> on_result);

    MainLoopQueue& queue_;
    BackendClient& backend_;
    Settings settings_;
    ConsentPrompt prompt_;
    // Answers that arrive after the client is gone find this expired.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool initialised_ = false;
    std::string subject_;
    std::string token_;
};

}  // namespace runtime
