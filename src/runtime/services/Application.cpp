#include "runtime/services/Application.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/DataFolder.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kIdBytes = 16;
constexpr std::size_t kMaxAddress = 4096;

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

[[noreturn]] void fail(const std::string& what, const fs::path& file) {
    throw std::runtime_error("Device identifier: " + what + " " + file.string() + ": " +
                             std::strerror(errno));
}

// Writes the id to a private temporary file and syncs it, so the name it is
// then linked or renamed to never shows a half-written id.
fs::path write_temporary(const fs::path& folder, const std::string& id) {
    fs::path tmp = folder / ("device_id." + std::to_string(::getpid()) + ".tmp");
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write", tmp);
    const std::string line = id + "\n";
    const bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                    ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(tmp.c_str());
        fail("cannot write", tmp);
    }
    return tmp;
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
    for (std::size_t i = 0; ok && i < colon; ++i) {
        const char c = address[i];
        ok = std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    }
    for (unsigned char c : address) ok = ok && c > 0x20 && c != 0x7F;
    if (!ok) {
        Log::error("Application: not an address that can be opened: \"" + address.substr(0, 200) +
                   "\"");
        return false;
    }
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
    if (sodium_init() < 0) throw std::runtime_error("Device identifier: libsodium cannot start");
    unsigned char bytes[kIdBytes];
    randombytes_buf(bytes, sizeof bytes);
    char hex[kIdBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    const std::string id(hex);

    const fs::path tmp = write_temporary(folder, id);
    if (fs::exists(file, ec)) {
        // Damaged: replaced whole.
        if (::rename(tmp.c_str(), file.c_str()) != 0) {
            ::unlink(tmp.c_str());
            fail("cannot replace", file);
        }
        return id;
    }
    // Two programs starting at once on a new device: the first link wins and
    // both use its id.
    const int linked = ::link(tmp.c_str(), file.c_str());
    const int link_errno = errno;
    if (linked != 0 && (link_errno == EPERM || link_errno == EOPNOTSUPP || link_errno == ENOSYS)) {
        // A file system without hard links: a rename still never shows half an id.
        if (::rename(tmp.c_str(), file.c_str()) == 0) return id;
        ::unlink(tmp.c_str());
        fail("cannot create", file);
    }
    ::unlink(tmp.c_str());
    if (linked == 0) return id;
    if (link_errno == EEXIST) {
        std::string theirs = read_id(file);
        if (valid_id(theirs)) return theirs;
    }
    errno = link_errno;
    fail("cannot create", file);
}

const std::string& Application::device_unique_identifier() {
    if (!device_id_.empty()) return device_id_;
    try {
        device_id_ = load_or_create_device_id(data_folder());
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
    return device_id_;
}

/* PAUSE */

void Application::set_paused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    engine_.emit("pause", {{"paused", paused}});
    engine_.notify_application_pause(paused);
}

}  // namespace runtime
