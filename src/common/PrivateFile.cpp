#include "common/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace common {

namespace fs = std::filesystem;

namespace {

// Takes the error number at the call, so nothing in between can change it.
[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw PrivateFileError(std::string("cannot ") + what + " " + path.string() + ": " +
                           std::strerror(error));
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

fs::path folder_of(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace

PrivateFile::PrivateFile(fs::path target, fs::path temporary)
    : target_(std::move(target)), temporary_(std::move(temporary)) {}

PrivateFile::PrivateFile(PrivateFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)) {
    other.temporary_.clear();
}

PrivateFile::~PrivateFile() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void PrivateFile::replace(const fs::path& target, std::string_view content) {
    stage(target, content).commit_replace();
}

bool PrivateFile::create(const fs::path& target, std::string_view content) {
    return stage(target, content).commit_create();
}

PrivateFile PrivateFile::stage(const fs::path& target, std::string_view content) {
    std::string name = target.string() + ".XXXXXX";
    // mkostemp creates exclusively (O_EXCL) with mode 0600.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) fail("create a temporary file beside", target, errno);
    PrivateFile staged(target, name);
    // A umask may have taken the owner's bits; the mode is exactly 0600.
    bool ok = ::fchmod(fd, 0600) == 0 && write_all(fd, content.data(), content.size()) &&
              ::fsync(fd) == 0;
    int error = errno;
    // Closing reports late write errors.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) fail("write", staged.temporary_, error);
    return staged;
}

void PrivateFile::commit_replace() {
    if (temporary_.empty()) throw PrivateFileError("already committed: " + target_.string());
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("replace", target_, errno);
    temporary_.clear();
    sync_folder(folder_of(target_));
}

bool PrivateFile::commit_create() {
    if (temporary_.empty()) throw PrivateFileError("already committed: " + target_.string());
    // link(), like O_EXCL, never takes a name another process holds.
    if (::link(temporary_.c_str(), target_.c_str()) == 0) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
        sync_folder(folder_of(target_));
        return true;
    }
    int error = errno;
    if (error == EPERM || error == EOPNOTSUPP || error == ENOSYS) {
        // A file system without hard links: an exclusive rename does the same.
        if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(),
                        RENAME_NOREPLACE) == 0) {
            temporary_.clear();
            sync_folder(folder_of(target_));
            return true;
        }
        error = errno;
        // Nor an exclusive rename: a plain one still never shows half a file,
        // though two programs creating the name at the same moment both win.
        struct stat st {};
        if (error == EINVAL) {
            if (::lstat(target_.c_str(), &st) == 0) return false;
            if (errno == ENOENT) {
                commit_replace();
                return true;
            }
        }
    }
    if (error == EEXIST) return false;  // the destructor removes the temporary file
    fail("create", target_, error);
}

void PrivateFile::sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail("open the folder", folder, errno);
    // Some file systems cannot sync a folder (EINVAL); their entries are as
    // durable as they get.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    ::close(fd);
    if (!ok) fail("sync the folder", folder, error);
}

}  // namespace common
