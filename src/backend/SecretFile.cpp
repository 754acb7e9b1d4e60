/*
 * Reads a secret from a file that must be closed to everyone but its owner. The mode is checked
 * before the content is read, and load_or_create gets its result through load, so a new file
 * passes the same checks as an old one.
 */
#include "backend/SecretFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "backend/Crypto.h"
#include "common/PrivateFile.h"

namespace backend {

std::string SecretFile::load(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot read the secret file " + path.string() + ": " +
                                 std::strerror(errno));
    // Any group or other bit is refused, not only read: 0600 and 0400 pass, 0640 and 0601 do not.
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        throw std::runtime_error("the secret file " + path.string() +
                                 " is open to other users; make it mode 0600");
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string secret = buffer.str();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r')) secret.pop_back();
    if (!in.good() && !in.eof())
        throw std::runtime_error("cannot read the secret file " + path.string());
    // Line ends are stripped by now, so a file of newlines alone counts as empty.
    if (secret.empty()) throw std::runtime_error("the secret file " + path.string() + " is empty");
    return secret;
}

std::string SecretFile::load_or_create(const std::filesystem::path& path) {
    // Exclusive create: two processes starting together end up sharing the
    // secret that landed first.
    try {
        // The newline added here is removed again by load.
        common::PrivateFile::create(path, Crypto::random_hex(32) + "\n");
    } catch (const common::PrivateFileError& e) {
        throw std::runtime_error(std::string("cannot create the secret file: ") + e.what());
    }
    return load(path);
}

}  // namespace backend
