/*
 * Signs a player in with a stored device identity and keeps the resulting access token in memory.
 * init() has to succeed first, since it fills subject_; a login then asks for consent and, if it
 * is given, exchanges subject_ for a token through the backend client. Logging out clears only the
 * token, so the same identity serves the next login.
 */
#include "runtime/services/SocialClient.h"

#include <sodium.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "common/PrivateFile.h"
#include "runtime/Log.h"

namespace runtime {

namespace {

// The identity is a bearer secret (whoever has it signs in as this player), so
// it is made with the system CSPRNG and kept readable by its owner only.
std::string load_or_create_identity(const std::filesystem::path& path) {
    // A repeated call returns 1, so only a negative result is a failure and init() may run again.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and no identity
    // is created in its place.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) {
        unsigned char raw[32];
        randombytes_buf(raw, sizeof raw);
        // Two hex digits per byte and the terminator: 32 bytes need 65 characters.
        char hex[sizeof raw * 2 + 1];
        sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
        // Another program starting at the same moment may create it first;
        // then both use that one.
        common::PrivateFile::create(path, std::string(hex) + "\n");
        sodium_memzero(hex, sizeof hex);
    }
    std::ifstream in(path);
    std::string subject;
    std::getline(in, subject);
    // A created identity has 64 digits; a file that cannot be opened leaves the string empty and
    // ends here too.
    if (subject.size() < 32) throw std::runtime_error(path.string() + " holds no identity");
    return subject;
}

}  // namespace

SocialClient::SocialClient(MainLoopQueue& queue, BackendClient& backend, Settings settings)
    : queue_(queue), backend_(backend), settings_(std::move(settings)) {}

void SocialClient::init(std::function<void()> on_initialized) {
    try {
        subject_ = load_or_create_identity(settings_.identity_file);
        initialised_ = true;
    } catch (const std::exception& e) {
        Log::warning(std::string("Social network client could not start: ") + e.what());
        initialised_ = false;
    }
    // Posted after a failure as well, so the caller's callback does not run inside init().
    queue_.post([done = std::move(on_initialized)] {
        if (done) done();
    });
}

void SocialClient::log_out() {
    token_.clear();
}

void SocialClient::log_in_with_read_permissions(std::function<void(const LoginResult&)> on_result) {
    if (!initialised_) {
        queue_.post([on_result] {
            if (on_result) on_result({"the social network client is not initialised", false});
        });
        return;
    }
    auto decide = [this, on_result](bool accepted) {
        if (accepted) {
            request_token(on_result);
        } else {
            queue_.post([on_result] {
                if (on_result) on_result({"", true});
            });
        }
    };
    if (prompt_) {
        prompt_(settings_.display_name, decide);
    } else {
        decide(settings_.auto_consent);
    }
}

void SocialClient::request_token(std::function<void(const LoginResult&)> on_result) {
    backend_.request_social_token(
        subject_, settings_.display_name,
        [this, alive = std::weak_ptr<bool>(alive_), on_result](const std::string& token) {
            // Checked before token_ is written; the error callback below uses no member and needs
            // no such check.
            if (alive.expired()) return;
            token_ = token;
            if (on_result) on_result({"", false});
        },
        [on_result](const BackendError& e) {
            if (on_result) on_result({e.report(), false});
        });
}

}  // namespace runtime
