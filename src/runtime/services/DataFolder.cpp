/*
 * Picks the folder that holds the game's files and makes sure it exists before handing it out.
 * Both data_folder overloads go through create_private_folder, so a path they return has just been
 * found to be a directory. DataFolder keeps one such result per engine: set stores the resolved
 * path, while of works it out from the environment on every call as long as none is stored.
 */
#include "runtime/services/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "runtime/Engine.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

// An empty variable counts as unset, so the search moves on to the next one.
const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

// "a/b/" and "a/b" name the same folder; keep the form without the slash.
fs::path tidy(const fs::path& path) {
    fs::path folder = path.lexically_normal();
    // The root survives this: the parent path of "/" is "/" again.
    if (folder.has_parent_path() && folder.filename().empty()) folder = folder.parent_path();
    return folder;
}

[[noreturn]] void fail(const fs::path& folder, const std::string& why) {
    throw std::runtime_error("Cannot create the data folder \"" + folder.string() + "\": " + why);
}

}  // namespace

void create_private_folder(const fs::path& requested) {
    const fs::path folder = tidy(requested);

    std::error_code ec;
    if (fs::is_directory(folder, ec)) return;
    // symlink_status looks at the link itself, so a dangling link is refused here instead of
    // reaching mkdir.
    if (fs::exists(fs::symlink_status(folder, ec))) fail(folder, "it exists and is not a folder");

    const fs::path parent = folder.parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent, ec);
        if (ec) fail(folder, ec.message());
    }
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // The umask may have taken bits the owner needs; it can never add any.
        ::chmod(folder.c_str(), 0700);
    } else if (errno != EEXIST) {
        fail(folder, std::strerror(errno));
    }
    // After EEXIST something else made the path since the first check; it is accepted only if it
    // is a folder.
    if (!fs::is_directory(folder, ec)) fail(folder, "it exists and is not a folder");
}

fs::path data_folder() {
    return data_folder({});
}

fs::path data_folder(const fs::path& chosen) {
    fs::path folder;
    if (!chosen.empty()) {
        folder = chosen;
    } else if (const char* dir = env("SKYDUEL_DATA_DIR")) {
        folder = dir;
    } else if (const char* xdg = env("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        folder = fs::path(xdg) / "skyduel";
    } else if (const char* home = env("HOME")) {
        folder = fs::path(home) / ".local" / "share" / "skyduel";
    } else {
        throw std::runtime_error(
            "Cannot find the data folder: none of SKYDUEL_DATA_DIR, XDG_DATA_HOME and HOME is set");
    }
    create_private_folder(folder);
    // A relative choice is tied to the present working directory, so a later change of directory
    // does not move it.
    return tidy(fs::absolute(folder));
}

void DataFolder::set(Engine& engine, const fs::path& folder) {
    engine.service<DataFolder>().folder_ = data_folder(folder);
}

fs::path DataFolder::of(Engine& engine) {
    const fs::path& given = engine.service<DataFolder>().folder_;
    return given.empty() ? data_folder() : given;
}

}  // namespace runtime
