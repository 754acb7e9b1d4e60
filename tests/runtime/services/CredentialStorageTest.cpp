/*
 * Checks CredentialStorage against real files in a temporary folder: values must outlive the
 * object that set them, stay unreadable on disk and in the log, and give way cleanly when a file
 * is damaged. The free helpers rebuild both on-disk formats with libsodium, independently of the
 * storage, so the tests can forge files or open the ones it wrote. Forging needs the key in
 * device.key, so a storage has to be constructed in the folder before a helper can seal or open
 * anything. Most checks reopen the folder with a second CredentialStorage, which proves the value
 * came from disk and not from memory.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/Log.h"
#include "runtime/services/CredentialStorage.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/TempFolder.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

// Both texts are long and distinctive, so a search through raw bytes cannot hit them by chance.
// Neither holds a character that JSON escapes, so a file written unsealed would show them
// verbatim.
const std::string kEmail = "ace.pilot.7731@example.com";
const std::string kPassword = "Zx9!correct-horse-battery";

// Reads in binary to the end, NUL bytes included. A file that cannot be opened gives an empty
// string instead of an error.
std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller reads it again. Truncating an existing file keeps its mode, which matters for device.key.
void write_bytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Keeps only the permission bits. If stat fails, the test is marked failed but goes on, and the
// zeroed struct makes the result 0.
mode_t mode_of(const fs::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 0777;
}

// Two bytes, low byte first: 0x0102 becomes 02 01. The braces build the string from the two
// characters, so a zero byte is kept.
std::string u16(std::size_t v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}

// Low half first, so the four bytes are little-endian too: 49 becomes 31 00 00 00 in hex. Bits
// above the 32nd are dropped.
std::string u32(std::size_t v) {
    return u16(v & 0xffff) + u16(v >> 16);
}

// Read afresh on each call, because some tests delete the folder and get a new key with the next
// seeding.
std::string device_key(const fs::path& folder) {
    return read_bytes(folder / "device.key");
}

// The sealed box of `plain` under `key`: nonce, then tag and ciphertext.
std::pair<std::string, std::string> seal(const std::string& key, const std::string& plain) {
    // `key` must hold the 32 bytes crypto_secretbox expects; its length is not checked here. The
    // nonce is random per call, so sealing the same text twice gives different bytes.
    std::string nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), nonce.size());
    // The easy variant puts the 16-byte tag in front of the ciphertext, hence a box 16 bytes
    // longer than the text.
    std::string box(plain.size() + crypto_secretbox_MACBYTES, '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(box.data()),
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                          reinterpret_cast<const unsigned char*>(nonce.data()),
                          reinterpret_cast<const unsigned char*>(key.data()));
    return {nonce, box};
}

// The box must be at least as long as the 16-byte tag, or the subtraction wraps round. On a wrong
// key or altered bytes it returns a text that is not JSON, so a caller that parses the result
// fails visibly.
std::string open_box(const std::string& key, const std::string& nonce, const std::string& box) {
    std::string plain(box.size() - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   reinterpret_cast<const unsigned char*>(box.data()), box.size(),
                                   reinterpret_cast<const unsigned char*>(nonce.data()),
                                   reinterpret_cast<const unsigned char*>(key.data())) != 0)
        return "(does not open)";
    return plain;
}

// credentials.bin as earlier versions wrote it, one sealed record per entry
// (names in order): "SKCR" u8 1 u32 count, then per entry u16 name_length,
// name, nonce[24], u32 box_length and the box of u16 name_length, name, secret.
std::string record_format(const std::string& key,
                          const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string out = "SKCR" + std::string(1, '\1') + u32(entries.size());
    for (const auto& [name, secret] : entries) {
        // The name goes into the box as well as in front of it. The copy outside is not
        // authenticated; the one inside lets a reader notice that a box was moved to another name.
        const auto [nonce, box] = seal(key, u16(name.size()) + name + secret);
        out += u16(name.size()) + name + nonce + u32(box.size()) + box;
    }
    return out;
}

// credentials.bin as this version writes it: "SKCR" u8 2, nonce, box.
std::string document_format(const std::string& key, const std::string& plain) {
    // The nonce starts at offset 5 and the box at 5 + 24 = 29, offsets that the tests below use
    // directly.
    const auto [nonce, box] = seal(key, plain);
    return "SKCR" + std::string(1, '\2') + nonce + box;
}

class CredentialStorageTest : public ::testing::Test {
  protected:
    // Declared before `folder`, whose initialiser uses it: members are initialised in the order of
    // declaration.
    TempFolder temp;
    fs::path folder = temp.path() / "data";  // made by the storage itself

    // The storage is gone when this returns, so tests that follow work from the files alone.
    void seed() {
        CredentialStorage storage(folder);
        storage.set("EMAIL", kEmail);
        storage.set("PASSWORD", kPassword);
    }
    // EMAIL and PASSWORD in the record format of earlier versions.
    void seed_record_format() {
        { CredentialStorage storage(folder); }  // makes the device key
        // Sealed with the key just made, so the storage can open these records. A key invented
        // here would make each of them look damaged.
        write_bytes(
            folder / "credentials.bin",
            record_format(device_key(folder), {{"EMAIL", kEmail}, {"PASSWORD", kPassword}}));
    }
    // The JSON text sealed in credentials.bin.
    std::string sealed_text() {
        // Throws if the file is shorter than five bytes, since substr then starts past the end.
        // The format byte is checked first, because the offsets hold only for format 2.
        const std::string bytes = read_bytes(folder / "credentials.bin");
        EXPECT_EQ(bytes.substr(0, 5), "SKCR" + std::string(1, '\2'));
        return open_box(device_key(folder), bytes.substr(5, crypto_secretbox_NONCEBYTES),
                        bytes.substr(5 + crypto_secretbox_NONCEBYTES));
    }
};

// Three storages in turn open the same folder: the first writes, the second reads and removes, the
// third checks that the removal reached the disk.
TEST_F(CredentialStorageTest, RoundTripSurvivesReopenAndRemove) {
    // The explicit length 9 counts 4 + 1 + 4 bytes. Without it the string would end at the NUL and
    // hold just "pass".
    const std::string with_nul("pass\0word", 9);
    {
        CredentialStorage storage(folder);
        EXPECT_FALSE(storage.has("EMAIL"));
        EXPECT_EQ(storage.get("EMAIL"), std::nullopt);
        storage.set("EMAIL", kEmail);
        storage.set("PASSWORD", "first");
        // A second set under the same name replaces the first value.
        storage.set("PASSWORD", with_nul);
        storage.set("EMPTY", "");
        EXPECT_EQ(storage.get("EMAIL"), kEmail);
        EXPECT_EQ(storage.get("PASSWORD"), with_nul);
    }
    {
        CredentialStorage storage(folder);
        EXPECT_EQ(storage.get("EMAIL"), kEmail);
        EXPECT_EQ(storage.get("PASSWORD"), with_nul);
        // An empty secret is a stored value: has() is true and get() gives "", where an unset name
        // gives nullopt.
        EXPECT_TRUE(storage.has("EMPTY"));
        EXPECT_EQ(storage.get("EMPTY"), "");
        storage.remove("EMAIL");
        // Removing a name that was not set must do nothing and must not throw.
        storage.remove("never-set");
        EXPECT_FALSE(storage.has("EMAIL"));
    }
    CredentialStorage storage(folder);
    EXPECT_FALSE(storage.has("EMAIL"));
    EXPECT_EQ(storage.get("PASSWORD"), with_nul);
}

TEST_F(CredentialStorageTest, SecretsNeverAppearOnDiskOrInTheLog) {
    LogCapture log;
    // Searches the raw bytes of each regular file below the folder. It runs once with both stores
    // open, when SQLite's side files can exist, and once after they are closed.
    const auto expect_no_secret_in_files = [&] {
        int files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            ++files;
            const std::string bytes = read_bytes(entry.path());
            EXPECT_EQ(bytes.find(kEmail), std::string::npos) << entry.path();
            EXPECT_EQ(bytes.find(kPassword), std::string::npos) << entry.path();
        }
        // The lower bound keeps the search from passing because it found no files to look at.
        EXPECT_GE(files, 3);  // device.key, credentials.bin, store.db (+ its WAL while open)
    };
    {
        CredentialStorage storage(folder);
        KeyValueStore store(folder / "store.db");
        store.set_string("LoginMethod", "guest");
        storage.set("EMAIL", kEmail);
        storage.set("PASSWORD", kPassword);
        EXPECT_EQ(storage.get("PASSWORD"), kPassword);
        expect_no_secret_in_files();
    }
    // Reads back through a new storage, so the log lines of opening and unsealing an existing file
    // are searched below as well.
    EXPECT_EQ(CredentialStorage(folder).get("EMAIL"), kEmail);
    expect_no_secret_in_files();
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(kEmail), std::string::npos) << line;
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    }
}

TEST_F(CredentialStorageTest, KeyFileIsOwnerOnlyAndRefusedOtherwise) {
    // With the umask cleared, the modes found below are the ones the storage asks for, not ones a
    // strict umask narrowed. The umask belongs to the whole process, so it is put back straight
    // after the seeding.
    const mode_t old_umask = ::umask(0);
    seed();
    ::umask(old_umask);
    const fs::path key = folder / "device.key";
    EXPECT_EQ(mode_of(key), 0600u);
    // 32 bytes is the key length of crypto_secretbox.
    EXPECT_EQ(fs::file_size(key), 32u);
    EXPECT_EQ(mode_of(folder / "credentials.bin") & 077, 0u);
    EXPECT_EQ(mode_of(folder), 0700u);

    // Covers reading and writing by the group or by others: 0640 lets the group read, 0602 lets
    // others write. The trace prints the mode in decimal, so 0640 shows as 416.
    for (const mode_t mode : {0640, 0604, 0660, 0602}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(key.c_str(), mode), 0);
        try {
            CredentialStorage storage(folder);
            ADD_FAILURE() << "accepted";
        } catch (const CredentialError& e) {
            EXPECT_NE(std::string(e.what()).find("device.key is accessible by group or others"),
                      std::string::npos)
                << e.what();
        }
    }
    // Once the mode is 0600 again the old secrets open, so the refusals changed neither the key
    // nor the credentials.
    ASSERT_EQ(::chmod(key.c_str(), 0600), 0);
    EXPECT_EQ(CredentialStorage(folder).get("PASSWORD"), kPassword);
}

TEST_F(CredentialStorageTest, SecretsAreSealedAsJson) {
    seed();
    // nlohmann reads a braced list of pairs that start with a string as an object, so this is
    // {"entries": {"EMAIL": ..., "PASSWORD": ...}}. Comparing parsed values leaves spacing and key
    // order open.
    EXPECT_EQ(nlohmann::json::parse(sealed_text()),
              (nlohmann::json{{"entries", {{"EMAIL", kEmail}, {"PASSWORD", kPassword}}}}));
    // A fresh nonce for every write.
    const std::string before = read_bytes(folder / "credentials.bin");
    // Sets the value already stored, so the sealed text and thus the file size stay equal. The 24
    // bytes from offset 5 are the nonce and must differ.
    CredentialStorage(folder).set("EMAIL", kEmail);
    const std::string after = read_bytes(folder / "credentials.bin");
    EXPECT_EQ(before.size(), after.size());
    EXPECT_NE(before.substr(5, 24), after.substr(5, 24));
}

TEST_F(CredentialStorageTest, RecordFormatIsReadOnceAndRewrittenAsJson) {
    seed_record_format();
    const std::string with_nul("pass\0word", 9);
    // Starts after the seeding, so the message looked for below comes from opening the old file.
    LogCapture log;
    {
        CredentialStorage storage(folder);
        EXPECT_EQ(storage.get("EMAIL"), kEmail);
        EXPECT_EQ(storage.get("PASSWORD"), kPassword);
    }
    EXPECT_TRUE(log.contains("rewritten in format 2"));
    // Reading alone must have converted the file, since nothing has been set yet. sealed_text()
    // also checks for format byte 2.
    EXPECT_EQ(nlohmann::json::parse(sealed_text())["entries"],
              (nlohmann::json{{"EMAIL", kEmail}, {"PASSWORD", kPassword}}));
    CredentialStorage storage(folder);
    EXPECT_EQ(storage.get("PASSWORD"), kPassword);
    // A value with a NUL byte has to pass through the JSON text of the converted file, and the
    // untouched EMAIL has to survive the rewrite.
    storage.set("PASSWORD", with_nul);
    EXPECT_EQ(CredentialStorage(folder).get("PASSWORD"), with_nul);
    EXPECT_EQ(CredentialStorage(folder).get("EMAIL"), kEmail);
}

// A damaged box is reported and left alone: no crash, nothing made up.
TEST_F(CredentialStorageTest, DamagedBoxIsReportedAndItsEntriesAbsent) {
    // `damage` gets the sound file and its key and returns the bytes to put in its place. `reason`
    // is a fragment the log must contain, which tells the failing stages apart.
    struct Case {
        const char* name;
        std::function<std::string(const std::string& bytes, const std::string& key)> damage;
        const char* reason;
    };
    // The first three cases spoil the file from outside. The others are sealed correctly under the
    // real key, so they open and fail later, when the text is parsed or its entries are checked.
    const std::vector<Case> cases = {
        {"a byte of the box flipped",
         [](std::string b, const std::string&) {
             // The box starts at offset 29 and has at least 16 bytes, so the file has n >= 45
             // bytes. Then n/2 + 20 is at least 42, past the nonce, and still below n.
             b[b.size() / 2 + 20] ^= 0x04;
             return b;
         },
         "cannot be opened"},
        {"cut short", [](std::string b, const std::string&) { return b.substr(0, 30); },
         "cut short"},
        {"trailing bytes", [](std::string b, const std::string&) { return b + "x"; },
         "cannot be opened"},
        {"not JSON inside",
         [](const std::string&, const std::string& key) {
             return document_format(key, "EMAIL=" + kEmail);
         },
         "not JSON"},
        {"JSON of another shape",
         [](const std::string&, const std::string& key) {
             return document_format(key, R"({"EMAIL": "a@b"})");
         },
         "not {\"entries\""},
        {"a secret that is no text",
         [](const std::string&, const std::string& key) {
             return document_format(key, R"({"entries": {"EMAIL": 7}})");
         },
         "not text"},
        {"an empty name",
         [](const std::string&, const std::string& key) {
             return document_format(key, R"({"entries": {"": "x"}})");
         },
         "bad name length"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the device key too, so each case starts from a new key and a whole file.
        fs::remove_all(folder);
        seed();
        const fs::path file = folder / "credentials.bin";
        const std::string damaged = c.damage(read_bytes(file), device_key(folder));
        write_bytes(file, damaged);

        LogCapture log;
        // Construction must not throw on a damaged file; a throw here would end the test.
        CredentialStorage storage(folder);
        EXPECT_FALSE(storage.has("EMAIL"));
        EXPECT_FALSE(storage.has("PASSWORD"));
        EXPECT_EQ(storage.get("EMAIL"), std::nullopt);
        EXPECT_TRUE(log.contains("credentials.bin is damaged")) << c.name;
        EXPECT_TRUE(log.contains(c.reason)) << c.name;
        EXPECT_EQ(read_bytes(file), damaged);  // left as it is until the next write

        // A write replaces the damaged file, and a second storage must then be able to read the
        // new entry.
        storage.set("EMAIL", "again@example.com");
        EXPECT_EQ(CredentialStorage(folder).get("EMAIL"), "again@example.com");
    }
}

// Damage is never fatal: what cannot be opened is absent, a warning names the
// file, and the next set() writes a sound file again. In the record format of
// earlier versions each entry is sealed on its own, so the others survive.
TEST_F(CredentialStorageTest, DamagedStorageTreatsUnreadableEntriesAsAbsent) {
    // Layout: "SKCR", version, count, then EMAIL's entry (names sort) and PASSWORD's.
    constexpr std::size_t kEmailNonce = 4 + 1 + 4 + 2 + 5;
    struct Case {
        const char* name;
        std::function<void(const fs::path& folder)> damage;
        // Names that must still be readable after the damage; the other one has to be absent.
        std::vector<std::string> survivors;
    };
    // Turns a change to the bytes into a function on the folder: read, change, write back.
    // `change` is captured by copy because the returned lambda outlives this call.
    const auto edit = [](std::function<void(std::string&)> change) {
        return [change](const fs::path& folder) {
            std::string bytes = read_bytes(folder / "credentials.bin");
            change(bytes);
            write_bytes(folder / "credentials.bin", bytes);
        };
    };
    // A bad tag or nonce costs one entry, as the lengths still lead to the next. When the lengths
    // and the file size disagree, as after a cut or an extra byte, no entry is accepted, not even
    // one whose own record is whole.
    const std::vector<Case> cases = {
        {"last byte of PASSWORD flipped",
         edit([](std::string& b) { b.back() ^= 0x01; }),
         {"EMAIL"}},
        {"EMAIL's nonce changed",
         edit([&](std::string& b) { b[kEmailNonce] ^= 0x80; }),
         {"PASSWORD"}},
        {"sealed values swapped between the names",
         edit([&](std::string& b) {
             // Reads the little-endian length at `at`, from its highest byte down, and hides the
             // helper of the same name. The cast stops bytes above 0x7f from being sign-extended.
             const auto u32 = [&](std::size_t at) {
                 std::size_t v = 0;
                 for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
                 return v;
             };
             // EMAIL's box has 16 + 2 + 5 + 26 = 49 bytes, so its record ends at 16 + 24 + 4 + 49
             // = 93. PASSWORD's nonce follows its length and name, at 93 + 2 + 8 = 103.
             const std::size_t email_end = kEmailNonce + 24 + 4 + u32(kEmailNonce + 24);
             const std::size_t password_nonce = email_end + 2 + 8;
             // Both names stay in place while nonce, length and box change sides. Each box still
             // opens under the key, but the name inside no longer matches the one outside, so both
             // entries must be absent.
             b = b.substr(0, kEmailNonce) + b.substr(password_nonce) +
                 b.substr(email_end, password_nonce - email_end) +
                 b.substr(kEmailNonce, email_end - kEmailNonce);
         }),
         {}},
        {"cut short", edit([](std::string& b) { b.resize(b.size() - 3); }), {}},
        {"trailing bytes", edit([](std::string& b) { b += "x"; }), {}},
        {"empty file", edit([](std::string& b) { b.clear(); }), {}},
        {"not a credentials file", edit([](std::string& b) { b = "{\"EMAIL\": 1}"; }), {}},
        {"device key replaced",
         [](const fs::path& folder) {
             // A key of the right length in the existing file, whose mode stays 0600. The storage
             // therefore accepts the key, and it is the boxes that fail to open.
             std::string key(32, '\0');
             randombytes_buf(key.data(), key.size());
             write_bytes(folder / "device.key", key);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        // The damage relies on offsets in the record format, so it has to come before the first
        // storage opens and possibly rewrites the file.
        seed_record_format();
        c.damage(folder);

        LogCapture log;
        CredentialStorage storage(folder);
        for (const std::string& name : {std::string("EMAIL"), std::string("PASSWORD")}) {
            const bool survives =
                std::find(c.survivors.begin(), c.survivors.end(), name) != c.survivors.end();
            EXPECT_EQ(storage.has(name), survives) << name;
            if (survives) {
                EXPECT_EQ(storage.get(name), name == "EMAIL" ? kEmail : kPassword);
            } else {
                EXPECT_EQ(storage.get(name), std::nullopt);
            }
        }
        EXPECT_TRUE(log.contains("credentials.bin")) << c.name;

        storage.set("EMAIL", "again@example.com");
        EXPECT_EQ(CredentialStorage(folder).get("EMAIL"), "again@example.com");
    }
}

TEST_F(CredentialStorageTest, NewerFormatIsRefusedAndLeftUntouched) {
    seed();
    const fs::path file = folder / "credentials.bin";
    std::string bytes = read_bytes(file);
    // Offset 4 is the format byte after "SKCR"; 3 is one above the newest format used here.
    bytes[4] = 3;
    write_bytes(file, bytes);
    // Braces are needed: `CredentialStorage(folder);` as a statement would declare a variable
    // named folder. Unlike damage, a newer format throws, so no later set() can overwrite data
    // this version cannot read.
    EXPECT_THROW(CredentialStorage{folder}, CredentialError);
    EXPECT_EQ(read_bytes(file), bytes);
}

TEST_F(CredentialStorageTest, UnfitNamesAndSecretsAreRefused) {
    CredentialStorage storage(folder);
    // A name may have 1 to 255 bytes and a secret up to 65536. Both limits are tested one step
    // beyond and then, below, exactly at the largest size.
    EXPECT_THROW(storage.set("", "x"), CredentialError);
    EXPECT_THROW(storage.set(std::string(256, 'n'), "x"), CredentialError);
    EXPECT_THROW(storage.set("PASSWORD", std::string(64 * 1024 + 1, 's')), CredentialError);
    storage.set(std::string(255, 'n'), std::string(64 * 1024, 's'));
    EXPECT_EQ(CredentialStorage(folder).get(std::string(255, 'n')), std::string(64 * 1024, 's'));
    // Names and secrets are text: JSON holds nothing else.
    EXPECT_THROW(storage.set("PASSWORD", "\xff\xfe"), CredentialError);
    // 0xc3 opens a two-byte UTF-8 sequence and the second byte is missing; 0xff and 0xfe occur
    // nowhere in UTF-8.
    EXPECT_THROW(storage.set("\xc3", "x"), CredentialError);
    // The refused calls must leave the stored entry as it was.
    EXPECT_EQ(CredentialStorage(folder).get(std::string(255, 'n')), std::string(64 * 1024, 's'));
}

}  // namespace
}  // namespace runtime
