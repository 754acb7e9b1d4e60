/*
 * Keeps named secrets in one encrypted file, under a random key held in a separate file beside it.
 * Construction prepares the folder, then loads or creates the key, then reads the entries, each
 * step relying on the one before. In memory every secret stays in its own sealed box, opened only
 * for a read or a save. A change is made on a copy of the map, written out whole, and adopted only
 * when the write succeeds. Damaged content leads to a warning and an empty set, whereas failing
 * system calls and a newer format throw.
 */
#include "runtime/services/CredentialStorage.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "common/PrivateFile.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/DataFolder.h"

namespace runtime {

namespace fs = std::filesystem;

namespace {

// The file layout has fixed room for the nonce, so a libsodium with other sizes must fail to build
// rather than misread files.
static_assert(crypto_secretbox_KEYBYTES == 32);
static_assert(crypto_secretbox_NONCEBYTES == 24);
constexpr std::size_t kMacBytes = crypto_secretbox_MACBYTES;

// credentials.bin: "SKCR", u8 version 2, nonce[24], then one box sealing the
// JSON text {"entries": {name: secret, ...}}.
//
// Version 1, read once and rewritten as version 2 (all integers little-endian):
//   "SKCR" u8 1  u32 count
//   count x { u16 name_length  name  nonce[24]  u32 box_length  box }
// Each box seals u16 name_length, name, secret: the name inside is checked on
// opening, so sealed values cannot be swapped between names unnoticed. Entries
// in memory are sealed the same way, so secrets rest in the clear only while
// a call uses them.
constexpr unsigned char kMagic[4] = {'S', 'K', 'C', 'R'};
constexpr unsigned char kRecordVersion = 1;
constexpr unsigned char kVersion = 2;
constexpr std::size_t kHeaderBytes = sizeof kMagic + 1;
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxSecret = 64 * 1024;
// The largest box a valid record can have: 16 + 2 + 255 + 65536 = 65809 bytes. It bounds the
// length field read from a version 1 file.
constexpr std::size_t kMaxBox = kMacBytes + 2 + kMaxName + kMaxSecret;
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;

void init_sodium() {
    // The static makes this run once per process, even with several threads. sodium_init returns 1
    // when the library was already set up, so only negative values are failures.
    static const int rc = sodium_init();
    if (rc < 0) throw CredentialError("Credential storage: libsodium cannot be initialised");
}

// A buffer that may hold plaintext; wiped however it is left.
class Wiped {
  public:
    // The size is fixed for life: a growing vector would move its bytes and leave the old block
    // unwiped.
    explicit Wiped(std::size_t size) : bytes_(size) {}
    ~Wiped() {
        if (!bytes_.empty()) sodium_memzero(bytes_.data(), bytes_.size());
    }
    Wiped(const Wiped&) = delete;
    Wiped& operator=(const Wiped&) = delete;
    unsigned char* data() { return bytes_.data(); }
    std::size_t size() const { return bytes_.size(); }
    unsigned char& operator[](std::size_t i) { return bytes_[i]; }

  private:
    std::vector<unsigned char> bytes_;
};

// Owns a descriptor and closes it on each way out, including exceptions. A negative value from a
// failed open is accepted and left alone.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closing reports late write errors, so callers that wrote check it.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string error_text(int error) {
    return std::strerror(error);
}

// Takes no built string, so that nothing between the failing call and here can
// change errno.
[[noreturn]] void fail(const char* what, const fs::path& path, int error) {
    throw CredentialError(std::string("Credential storage: ") + what + " " + path.string() + ": " +
                          error_text(error));
}

// Reads exactly `size` bytes, looping because read may return fewer. An interrupted call is
// repeated; an error or an early end of file returns false, with the buffer partly filled.
bool read_all(int fd, unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void write_private(const fs::path& file, const unsigned char* bytes, std::size_t size,
                   bool create_only, bool* created = nullptr) {
    // With create_only, `created` must not be null: it receives whether this call made the file.
    // Otherwise it is left untouched. File errors are rethrown as CredentialError, so callers have
    // one type to catch.
    try {
        const std::string_view content(reinterpret_cast<const char*>(bytes), size);
        if (create_only) {
            *created = common::PrivateFile::create(file, content);
        } else {
            common::PrivateFile::replace(file, content);
        }
    } catch (const common::PrivateFileError& e) {
        throw CredentialError(std::string("Credential storage: ") + e.what());
    }
}

// JSON holds text; the names and secrets of accounts are text too.
// Clears the strings of a parsed or built document before it is freed.
void wipe(nlohmann::json& document) {
    if (document.is_string()) {
        // get_ref reaches the string inside the document; a copy would be wiped in its place and
        // the original left behind.
        std::string& text = document.get_ref<std::string&>();
        sodium_memzero(text.data(), text.size());
    } else if (document.is_structured()) {
        for (auto& item : document) wipe(item);
    }
}

// Uses the JSON library as the validator: dump throws on a string that is not valid UTF-8. The
// serialised text and the value are wiped afterwards, because `text` may be a secret.
bool is_utf8(std::string_view text) {
    nlohmann::json value = std::string(text);
    std::string written;
    bool ok = true;
    try {
        written = value.dump();
    } catch (const nlohmann::json::exception&) {
        ok = false;
    }
    sodium_memzero(written.data(), written.size());
    wipe(value);
    return ok;
}

// Names come from callers or from the file; keep a log line one line of text.
std::string printable(std::string_view name) {
    std::string out(name);
    for (char& c : out) {
        // Where char is signed, bytes from 0x80 up are negative and fall under the first test;
        // where it is unsigned, the second catches them. A newline in a name becomes '?'.
        if (c < 0x20 || c > 0x7e) c = '?';
    }
    return out;
}

// A forward cursor over the bytes of a version 1 file. It keeps a reference, so the vector must
// outlive it.
class Reader {
  public:
    explicit Reader(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}

    const unsigned char* take(std::size_t n) {
        // Compares with what is left instead of adding n to pos_, which could overflow. pos_ never
        // passes the size, so the subtraction cannot wrap. On failure the position stays put.
        if (bytes_.size() - pos_ < n) return nullptr;
        const unsigned char* p = bytes_.data() + pos_;
        pos_ += n;
        return p;
    }
    bool u8(std::uint32_t& v) { return number(1, v); }
    bool u16(std::uint32_t& v) { return number(2, v); }
    bool u32(std::uint32_t& v) { return number(4, v); }
    bool at_end() const { return pos_ == bytes_.size(); }

  private:
    bool number(std::size_t n, std::uint32_t& v) {
        const unsigned char* p = take(n);
        if (p == nullptr) return false;
        v = 0;
        // Lowest byte first: 34 12 (hex) read as a u16 gives 0x1234.
        for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
        return true;
    }

    const std::vector<unsigned char>& bytes_;
    std::size_t pos_ = 0;
};

}  // namespace

CredentialStorage::CredentialStorage(const fs::path& folder)
    : folder_(folder), key_file_(folder / "device.key"), data_file_(folder / "credentials.bin") {
    // Comes before the key is made or a box is opened, as both need the library ready.
    init_sodium();
    try {
        create_private_folder(folder_);
    } catch (const std::runtime_error& e) {
        throw CredentialError(std::string("Credential storage: ") + e.what());
    }
    try {
        load_key();
        entries_ = load_entries();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the key is wiped here.
        sodium_memzero(key_.data(), key_.size());
        throw;
    }
}

CredentialStorage::~CredentialStorage() {
    sodium_memzero(key_.data(), key_.size());
}

fs::path CredentialStorage::default_folder() {
    Engine* engine = Engine::current_or_null();
    return engine ? DataFolder::of(*engine) : data_folder();
}

/* DEVICE KEY */

void CredentialStorage::load_key() {
    // O_NOFOLLOW makes open fail with ELOOP if the last part of the path is a symbolic link, which
    // gets its own message below. Only a missing file leads to a new key; other failures throw,
    // since a new key could not open existing entries.
    Fd fd(::open(key_file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return create_key();
        if (errno == ELOOP) {
            throw CredentialError("Credential storage: " + key_file_.string() +
                                  " is a symbolic link; it must be a plain file");
        }
        fail("cannot open", key_file_, errno);
    }
    struct stat st {};
    // Inspects the open descriptor, not the path, so the checks below concern the very file that
    // is read even if the path is replaced meanwhile.
    if (::fstat(fd.get(), &st) != 0) fail("cannot inspect", key_file_, errno);
    if (!S_ISREG(st.st_mode)) {
        throw CredentialError("Credential storage: " + key_file_.string() + " is not a plain file");
    }
    if (st.st_uid != ::geteuid()) {
        throw CredentialError("Credential storage: " + key_file_.string() +
                              " belongs to another user");
    }
    // Keeps the group and other bits: 0640 & 077 is 040 and is refused, 0600 & 077 is 0 and
    // passes.
    if ((st.st_mode & 077) != 0) {
        throw CredentialError(fmt::format(
            "Credential storage: {} is accessible by group or others (mode {:04o}); it must be "
            "readable by its owner only (mode 0600)",
            key_file_.string(), st.st_mode & 07777));
    }
    // The exact size is required before reading, so a shortened or padded file is reported as
    // damaged and not used as a key.
    if (st.st_size != static_cast<off_t>(kKeyBytes)) {
        throw CredentialError(
            fmt::format("Credential storage: {} is damaged ({} bytes, expected {})",
                        key_file_.string(), st.st_size, kKeyBytes));
    }
    if (!read_all(fd.get(), key_.data(), key_.size())) {
        fail("cannot read", key_file_, errno);
    }
}

void CredentialStorage::create_key() {
    randombytes_buf(key_.data(), key_.size());
    // Created exclusively: the key file never exists half-written, and a key
    // another process made meanwhile is never replaced.
    bool created = false;
    write_private(key_file_, key_.data(), key_.size(), true, &created);
    // Another process created the file first. Loading it overwrites the random bytes in key_, so
    // both processes seal under the same key.
    if (!created) return load_key();
    Log::info("Credential storage: created a new device key");
}

/* SEALED ENTRIES */

CredentialStorage::Entries CredentialStorage::load_entries() const {
    // A missing file is the normal first run and gives an empty set.
    Fd fd(::open(data_file_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return {};
        fail("cannot open", data_file_, errno);
    }
    // For bad content, as opposed to failing calls: warns and gives an empty set, so one broken
    // file does not keep the program from starting. The file itself is not touched here.
    const auto damaged = [&](std::string_view why) {
        Log::warning("Credential storage: " + data_file_.string() + " is damaged (" +
                     std::string(why) + "); its credentials are ignored");
        return Entries{};
    };

    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail("cannot inspect", data_file_, errno);
    if (!S_ISREG(st.st_mode)) return damaged("not a plain file");
    // Tested before the buffer is allocated, so the file's size cannot ask for unlimited memory.
    if (st.st_size > kMaxFileBytes) return damaged("too large");
    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    if (!read_all(fd.get(), bytes.data(), bytes.size())) {
        fail("cannot read", data_file_, errno);
    }

    // The length test comes first, so neither the magic comparison nor the version byte reads past
    // the end.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return damaged("not a credentials file");
    }
    const unsigned version = bytes[sizeof kMagic];
    // Throws instead of reporting damage: with an empty set the program would carry on, and its
    // next save would replace the newer file.
    if (version > kVersion) {
        throw CredentialError(fmt::format(
            "Credential storage: {} has format {}, newer than this program's {}; left untouched",
            data_file_.string(), version, kVersion));
    }
    if (version == kVersion) {
        std::string why;
        std::optional<Entries> entries = open_document(bytes, why);
        if (!entries) return damaged(why);
        return std::move(*entries);
    }
    if (version != kRecordVersion) return damaged("unknown format");

    std::string why;
    std::optional<Entries> entries = read_records(bytes, why);
    if (!entries) return damaged(why);
    // Read once in the old format, kept from now on as JSON.
    try {
        // A failed rewrite costs nothing but the upgrade: the entries are already in memory, the
        // old file can be read again, and the next start tries once more.
        save(*entries);
        Log::info("Credential storage: " + data_file_.string() + " rewritten in format 2");
    } catch (const CredentialError& e) {
        Log::warning(std::string(e.what()) + "; the file stays in format 1");
    }
    return std::move(*entries);
}

// Parses version 1 in two passes. A fault in the structure rejects the whole file, because the
// following record can no longer be located; after that, an entry that fails to open is dropped
// alone and the others are kept.
std::optional<CredentialStorage::Entries> CredentialStorage::read_records(
    const std::vector<unsigned char>& bytes, std::string& why) const {
    const auto damaged = [&why](const char* reason) {
        why = reason;
        return std::nullopt;
    };
    Reader in(bytes);
    // Skips the magic and version, which load_entries has already checked.
    in.take(kHeaderBytes);
    std::uint32_t count = 0;
    if (!in.u32(count)) return damaged("cut short");

    Entries parsed;
    // `count` comes from the file and is not used to reserve memory; a count that is too large
    // ends at the first short read.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t name_length = 0, box_length = 0;
        if (!in.u16(name_length)) return damaged("cut short");
        if (name_length == 0 || name_length > kMaxName) return damaged("bad name length");
        const unsigned char* name = in.take(name_length);
        const unsigned char* nonce = in.take(kNonceBytes);
        if (name == nullptr || nonce == nullptr || !in.u32(box_length)) return damaged("cut short");
        // The lower bound is a box with an empty secret: for a 5-byte name, 16 + 2 + 5 = 23 bytes.
        if (box_length < kMacBytes + 2 + name_length || box_length > kMaxBox) {
            return damaged("bad value length");
        }
        const unsigned char* box = in.take(box_length);
        if (box == nullptr) return damaged("cut short");

        Sealed sealed;
        std::memcpy(sealed.nonce.data(), nonce, kNonceBytes);
        sealed.box.assign(box, box + box_length);
        std::string key(reinterpret_cast<const char*>(name), name_length);
        if (!parsed.emplace(std::move(key), std::move(sealed)).second) {
            return damaged("a name appears twice");
        }
    }
    if (!in.at_end()) return damaged("trailing bytes");

    for (auto it = parsed.begin(); it != parsed.end();) {
        // Null asks only whether the box opens under this key and holds this name; no copy of the
        // secret is made.
        if (opens(it->first, it->second, nullptr)) {
            ++it;
            continue;
        }
        Log::warning("Credential storage: entry \"" + printable(it->first) + "\" in " +
                     data_file_.string() +
                     " cannot be opened (damaged, or sealed under another device key); ignored");
        it = parsed.erase(it);
    }
    return parsed;
}

// Opens the single box of a version 2 file, then seals each secret again on its own for memory.
// Here one damaged byte loses the whole set, since the box opens as a unit or not at all.
std::optional<CredentialStorage::Entries> CredentialStorage::open_document(
    const std::vector<unsigned char>& bytes, std::string& why) const {
    const auto damaged = [&why](const char* reason) {
        why = reason;
        return std::nullopt;
    };
    // At least 5 + 24 + 16 = 45 bytes, which keeps the two subtractions below from wrapping.
    if (bytes.size() < kHeaderBytes + kNonceBytes + kMacBytes) return damaged("cut short");
    const unsigned char* nonce = bytes.data() + kHeaderBytes;
    const unsigned char* box = nonce + kNonceBytes;
    const std::size_t box_size = bytes.size() - kHeaderBytes - kNonceBytes;
    Wiped plain(box_size - kMacBytes);
    // The box is authenticated, so a wrong key or a changed byte fails here before the parser sees
    // the content.
    if (crypto_secretbox_open_easy(plain.data(), box, box_size, nonce, key_.data()) != 0) {
        return damaged("it cannot be opened: damaged, or sealed under another device key");
    }

    nlohmann::json document;
    try {
        document = nlohmann::json::parse(plain.data(), plain.data() + plain.size());
    } catch (const nlohmann::json::exception&) {
        return damaged("its content is not JSON");
    }
    // Placed right after the parse so that each later return, early or not, wipes the parsed
    // secrets. It is declared after `document` and therefore destroyed before it.
    struct WipeOnExit {
        nlohmann::json& document;
        ~WipeOnExit() { wipe(document); }
    } wipe_on_exit{document};
    // A document that is not an object gets end() as well, so one comparison covers both a wrong
    // type and a missing "entries".
    auto entries = document.is_object() ? document.find("entries") : document.end();
    if (entries == document.end() || !entries->is_object()) {
        return damaged("its content is not {\"entries\": {name: secret, ...}}");
    }
    Entries parsed;
    for (auto& [name, secret] : entries->items()) {
        if (name.empty() || name.size() > kMaxName) return damaged("bad name length");
        if (!secret.is_string()) return damaged("a secret that is not text");
        const std::string& text = secret.get_ref<const std::string&>();
        if (text.size() > kMaxSecret) return damaged("bad value length");
        // Sealed in the same form as entries passed to set, so get and save need not know where an
        // entry came from.
        parsed.emplace(name, seal(name, text));
    }
    return parsed;
}

// Encrypts the name's length, the name and the secret together. Name "ab" with secret "xyz" gives
// 02 00 a b x y z, 7 bytes, and a box of 7 + 16 = 23. The length must fit in 16 bits; callers have
// already limited names to 255 bytes.
CredentialStorage::Sealed CredentialStorage::seal(std::string_view name,
                                                  std::string_view secret) const {
    Wiped plain(2 + name.size() + secret.size());
    plain[0] = static_cast<unsigned char>(name.size() & 0xff);
    plain[1] = static_cast<unsigned char>(name.size() >> 8);
    std::memcpy(plain.data() + 2, name.data(), name.size());
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!secret.empty()) std::memcpy(plain.data() + 2 + name.size(), secret.data(), secret.size());

    Sealed sealed;
    // Fresh for each box, because two messages under one key must not share a nonce. Sealing the
    // same secret twice therefore gives different bytes.
    randombytes_buf(sealed.nonce.data(), sealed.nonce.size());
    sealed.box.resize(plain.size() + kMacBytes);
    crypto_secretbox_easy(sealed.box.data(), plain.data(), plain.size(), sealed.nonce.data(),
                          key_.data());
    return sealed;
}

// Succeeds only if the box is intact, was sealed under this key and carries this name. `secret` is
// optional and is written on success alone.
bool CredentialStorage::opens(std::string_view name, const Sealed& sealed,
                              std::string* secret) const {
    // Ensures that the plaintext has room for the length and the whole name, so the reads below
    // stay inside it.
    if (sealed.box.size() < kMacBytes + 2 + name.size()) return false;
    Wiped plain(sealed.box.size() - kMacBytes);
    if (crypto_secretbox_open_easy(plain.data(), sealed.box.data(), sealed.box.size(),
                                   sealed.nonce.data(), key_.data()) != 0) {
        return false;
    }
    const std::size_t name_length = plain[0] | (static_cast<std::size_t>(plain[1]) << 8);
    // Catches a box moved to another name: it decrypts well, but the name inside differs. Lengths
    // are compared first, so "ab" does not match a box made for "abc".
    if (name_length != name.size() ||
        std::memcmp(plain.data() + 2, name.data(), name.size()) != 0) {
        return false;
    }
    if (secret != nullptr) {
        const auto* begin = reinterpret_cast<const char*>(plain.data()) + 2 + name_length;
        // What follows the name is the secret, with no length of its own; nothing left means an
        // empty secret.
        secret->assign(begin, plain.size() - 2 - name_length);
    }
    return true;
}

// Writes the full set as one version 2 file. Each entry is opened and checked before the file is
// touched, so one bad entry throws and leaves the old file as it was.
void CredentialStorage::save(const Entries& entries) const {
    nlohmann::json document = {{"entries", nlohmann::json::object()}};
    struct WipeOnExit {
        nlohmann::json& document;
        ~WipeOnExit() { wipe(document); }
    } wipe_on_exit{document};
    nlohmann::json& list = document["entries"];
    for (const auto& [name, sealed] : entries) {
        std::string secret;
        if (!opens(name, sealed, &secret)) {
            throw CredentialError("Credential storage: entry \"" + printable(name) +
                                  "\" cannot be opened");
        }
        // set has checked its input already, but entries from a version 1 file arrive here
        // unchecked, and dump would throw the JSON library's own exception on them.
        if (!is_utf8(name) || !is_utf8(secret)) {
            // The secret is not in the document yet, so wipe_on_exit would miss it.
            sodium_memzero(secret.data(), secret.size());
            throw CredentialError("Credential storage: entry \"" + printable(name) +
                                  "\" is not UTF-8 text");
        }
        list[name] = std::move(secret);
    }
    std::string text = document.dump();
    struct WipeText {
        std::string& text;
        ~WipeText() { sodium_memzero(text.data(), text.size()); }
    } wipe_text{text};

    // Header, nonce, tag and ciphertext, the last as long as the text. An empty set dumps to the
    // 14 bytes {"entries":{}} and makes a file of 5 + 24 + 16 + 14 = 59 bytes.
    std::vector<unsigned char> out(kHeaderBytes + kNonceBytes + kMacBytes + text.size());
    std::memcpy(out.data(), kMagic, sizeof kMagic);
    out[sizeof kMagic] = kVersion;
    unsigned char* nonce = out.data() + kHeaderBytes;
    randombytes_buf(nonce, kNonceBytes);
    crypto_secretbox_easy(nonce + kNonceBytes, reinterpret_cast<const unsigned char*>(text.data()),
                          text.size(), nonce, key_.data());
    // Replaces the previous file; a failure throws, which set and remove rely on to leave memory
    // unchanged.
    write_private(data_file_, out.data(), out.size(), false);
}

/* ACCESS */

void CredentialStorage::set(std::string_view name, std::string_view secret) {
    // The same limits that the readers apply, so what is stored here can be loaded again. An empty
    // secret is allowed, an empty name is not.
    if (name.empty() || name.size() > kMaxName) {
        throw CredentialError(
            fmt::format("Credential storage: a name must be 1 to {} bytes long", kMaxName));
    }
    if (secret.size() > kMaxSecret) {
        throw CredentialError(
            fmt::format("Credential storage: the secret for \"{}\" is longer than {} bytes",
                        printable(name), kMaxSecret));
    }

    // Checked before sealing, so the caller's mistake is reported before the map is copied.
    if (!is_utf8(name) || !is_utf8(secret)) {
        throw CredentialError(
            fmt::format("Credential storage: the name \"{}\" or its secret is not UTF-8 text",
                        printable(name)));
    }
    Sealed sealed = seal(name, secret);

    // Memory changes only once the file holds the new state.
    Entries next = entries_;
    // An existing name gets the new secret; duplicates cannot arise.
    next.insert_or_assign(std::string(name), std::move(sealed));
    save(next);
    entries_ = std::move(next);
}

// Returns nothing for an unknown name or an unreadable entry; a stored empty secret comes back as
// an empty string, so callers must test the optional and not the text. The returned string is a
// plain copy that the caller has to wipe.
std::optional<std::string> CredentialStorage::get(std::string_view name) const {
    std::optional<std::string> secret;
    const auto it = entries_.find(name);
    if (it == entries_.end()) return secret;
    secret.emplace();
    if (!opens(it->first, it->second, &*secret)) {
        // Verified when loaded or sealed here; failing now means memory went bad.
        Log::warning("Credential storage: entry \"" + printable(name) + "\" cannot be opened");
        secret.reset();
    }
    return secret;
}

void CredentialStorage::remove(std::string_view name) {
    const auto it = entries_.find(name);
    // An unknown name is not an error and causes no write.
    if (it == entries_.end()) return;
    Entries next = entries_;
    // Erased by key, because `it` points into entries_ and is not valid for the copy.
    next.erase(it->first);
    save(next);
    entries_ = std::move(next);
}

// Looks at the name alone and opens no box, so get may still return nothing after a true result.
bool CredentialStorage::has(std::string_view name) const {
    return entries_.contains(name);
}

}  // namespace runtime
