#pragma once

#include <filesystem>
#include <string>

namespace backend {

// A secret kept in a file of its own (mode 0600), such as the sign-in
// provider's signing key.
class SecretFile {
  public:
    // The file's content without a trailing newline. Throws std::runtime_error
    // when it cannot be read, is empty, or can be read by other users.
    static std::string load(const std::filesystem::path& path);
    // Loads the secret, first writing a new random one (256 bits, hex) when the
    // file does not exist yet.
    static std::string load_or_create(const std::filesystem::path& path);
};

}  // namespace backend
