#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

// Raised when the storage cannot be used at all: the device key is missing,
// unreadable, damaged or readable by others, the folder cannot be written, or a
// name or secret is unfit to store.
class CredentialError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Protected storage for the account's "EMAIL" and "PASSWORD" (and any other
// named secret, names and secrets being UTF-8 text). The secrets, as the JSON
// text {"entries": {name: secret}}, are sealed with XSalsa20-Poly1305
// (libsodium secretbox) under a random per-device key kept in `device.key`
// (mode 0600), with a fresh random nonce per write, in `credentials.bin`,
// replaced atomically on every change. Nothing is ever written or logged in
// the clear. A credentials.bin of the earlier format (one sealed record per
// secret) is read and rewritten in the present one.
//
// A damaged credentials.bin, or one sealed under another device key, is not
// fatal: its entries are treated as absent and a warning names the file and
// what is wrong with it (and an entry's name, never its value). The player
// then logs in again and the next set() writes a sound file. A
// credentials.bin of a newer format is refused with CredentialError instead,
// so that it is not overwritten.
//
// One object per folder at a time: it reads the file once, when constructed.
class CredentialStorage {
  public:
    explicit CredentialStorage(const std::filesystem::path& folder);
    ~CredentialStorage();
    CredentialStorage(const CredentialStorage&) = delete;
    CredentialStorage& operator=(const CredentialStorage&) = delete;

    // The current engine's data folder (DataFolder::of), else data_folder().
    static std::filesystem::path default_folder();

    // The change is on disk when the call returns. Names are 1 to 255 bytes,
    // secrets at most 64 KiB.
    void set(std::string_view name, std::string_view secret);
    std::optional<std::string> get(std::string_view name) const;
    void remove(std::string_view name);
    bool has(std::string_view name) const;

  private:
    static constexpr std::size_t kKeyBytes = 32;
    static constexpr std::size_t kNonceBytes = 24;

    struct Sealed {
        std::array<unsigned char, kNonceBytes> nonce{};
        std::vector<unsigned char> box;  // authentication tag + ciphertext
    };
    using Entries = std::map<std::string, Sealed, std::less<>>;

    void load_key();
    void create_key();
    Entries load_entries() const;
    // The two formats of credentials.bin; nullopt and `why` when damaged.
    std::optional<Entries> read_records(const std::vector<unsigned char>& bytes,
                                        std::string& why) const;
    std::optional<Entries> open_document(const std::vector<unsigned char>& bytes,
                                         std::string& why) const;
    void save(const Entries& entries) const;
    // Entries in memory stay sealed; each opens only for the call that reads it.
    Sealed seal(std::string_view name, std::string_view secret) const;
    bool opens(std::string_view name, const Sealed& sealed, std::string* secret) const;

    std::filesystem::path folder_;
    std::filesystem::path key_file_;
    std::filesystem::path data_file_;
    std::array<unsigned char, kKeyBytes> key_{};
    Entries entries_;
};

}  // namespace runtime
