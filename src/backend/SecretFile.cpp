#include "backend/SecretFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "backend/Crypto.h"

namespace backend {

std::string SecretFile::load(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw std::runtime_error("cannot read the secret file " + path.string() + ": " +
                                 std::strerror(errno));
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
    if (secret.empty()) throw std::runtime_error("the secret file " + path.string() + " is empty");
    return secret;
}

std::string SecretFile::load_or_create(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        std::string secret = Crypto::random_hex(32) + "\n";
        bool ok = ::write(fd, secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
        ok = ::fsync(fd) == 0 && ok;
        ::close(fd);
        if (!ok) {
            std::filesystem::remove(path);
            throw std::runtime_error("cannot write the secret file " + path.string());
        }
    } else if (errno != EEXIST) {
        throw std::runtime_error("cannot create the secret file " + path.string() + ": " +
                                 std::strerror(errno));
    }
    return load(path);
}

}  // namespace backend
