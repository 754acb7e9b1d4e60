/*
 * Gives game code its program-level services: opening addresses, quitting, a device identifier
 * kept in a file, and pausing. Opening, quitting and pausing are each announced as an engine event
 * before the step that carries them out. The identifier is loaded or made on first request and
 * then cached, so later requests do not touch the file.
 */
#include "runtime/services/Application.h"

#include <sodium.h>

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "common/PrivateFile.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/DataFolder.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kIdBytes = 16;
constexpr std::size_t kMaxAddress = 4096;

// Accepts just the form written below: 32 lowercase hex digits, two for each of 16 bytes. A file
// that cannot be read yields an empty string, which fails here.
bool valid_id(const std::string& id) {
    if (id.size() != kIdBytes * 2) return false;
    for (char c : id)
        if (!std::isxdigit(static_cast<unsigned char>(c)) ||
            std::isupper(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string read_id(const fs::path& file) {
    std::ifstream in(file);
    std::string id;
    std::getline(in, id);
    return id;
}

}  // namespace

Application::Application(Engine& engine) : engine_(engine) {}

Application& Application::current() {
    return Engine::current().service<Application>();
}

/* ADDRESSES */

bool Application::open_url(const std::string& address) {
    bool ok = !address.empty() && address.size() <= kMaxAddress &&
              std::isalpha(static_cast<unsigned char>(address[0]));
    std::size_t colon = address.find(':');
    ok = ok && colon != std::string::npos;
    // The part before the first colon must look like a URL scheme, so "https:" passes while "1x:"
    // and "a/b:" do not.
    for (std::size_t i = 0; ok && i < colon; ++i) {
        const char c = address[i];
        ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    }
    // Refuses spaces, control characters and DEL anywhere in the address; bytes from 0x80 up pass.
    for (unsigned char c : address) ok = ok && c > 0x20 && c != 0x7F;
    if (!ok) {
        Log::error("Application: not an address that can be opened: \"" + address.substr(0, 200) +
                   "\"");
        return false;
    }
    // Recorded and announced before the opener runs, so this happens even if the opener then
    // fails. With no opener set, that alone counts as success.
    opened_.push_back(address);
    engine_.emit("open_url", {{"address", address}});
    if (!opener_) return true;
    try {
        if (opener_(address)) return true;
    } catch (const std::exception& e) {
        Log::error(std::string("Application: the desktop could not open the address: ") + e.what());
        return false;
    }
    Log::error("Application: the desktop could not open the address");
    return false;
}

/* QUITTING */

void Application::quit() {
    // Listeners hear of it before the engine is asked to stop.
    engine_.emit("quit");
    engine_.request_quit();
}

/* DEVICE */

std::string Application::load_or_create_device_id(const fs::path& folder) {
    create_private_folder(folder);
    const fs::path file = folder / "device_id";
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::string id = read_id(file);
        if (valid_id(id)) return id;
        Log::warning("Device identifier: the stored one is damaged; a new one is made");
    }
    // A repeated call returns 1, so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("Device identifier: libsodium cannot start");
    unsigned char bytes[kIdBytes];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits per byte and the terminating zero: 33 characters.
    char hex[kIdBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    const std::string id(hex);

    try {
        // Checked again because the file may be damaged, which calls for replacing it, or absent,
        // which calls for a create that can lose to another program.
        if (fs::exists(file, ec)) {
            // Damaged: replaced whole.
            common::PrivateFile::replace(file, id + "\n");
            return id;
        }
        // Two programs starting at once on a new device: the first to create
        // the file wins and both use its id.
        if (common::PrivateFile::create(file, id + "\n")) return id;
    } catch (const common::PrivateFileError& e) {
        throw std::runtime_error(std::string("Device identifier: ") + e.what());
    }
    std::string theirs = read_id(file);
    if (valid_id(theirs)) return theirs;
    throw std::runtime_error("Device identifier: " + file.string() +
                             " was made by another program at the same moment and is damaged");
}

const std::string& Application::device_unique_identifier() {
    if (!device_id_.empty()) return device_id_;
    try {
        device_id_ = load_or_create_device_id(DataFolder::of(engine_));
    } catch (const std::exception& e) {
        // The cached id stays empty after a failure, so the caller gets an empty string and the
        // next call tries again.
        Log::error(e.what());
    }
    return device_id_;
}

/* PAUSE */

void Application::set_paused(bool paused) {
    if (paused == paused_) return;
    // Stored before the event, so a listener that sets the same state again returns at the check
    // above.
    paused_ = paused;
    engine_.emit("pause", {{"paused", paused}});
    engine_.notify_application_pause(paused);
}

}  // namespace runtime
