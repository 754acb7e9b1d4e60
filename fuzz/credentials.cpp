// The stored credentials (credentials.bin beside the device key) as the game
// reads them at start: a damaged file or entry is a warning and counts as
// absent; a file of a newer format is refused with a CredentialError. The
// device key stays the same across inputs, so a seed sealed under it reaches
// the entries themselves.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "runtime/services/CredentialStorage.h"

namespace {

// Names the game stores, and one it never does.
constexpr std::string_view kNames[] = {"EMAIL", "PASSWORD", "unknown"};

// A fixed device key (bytes 1 to 32), so the seeds sealed under it in
// fuzz/corpus/credentials reach the entries and not only the file's frame.
std::string fixed_device_key() {
    std::string key(32, '\0');
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<char>(i + 1);
    return key;
}

// A folder whose device.key is the fixed one.
void prepare_key(const std::filesystem::path& folder) {
    const auto key = folder / "device.key";
    fuzz::write_file(key, fixed_device_key());
    std::filesystem::permissions(
        key, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

// SKYDUEL_FUZZ_WRITE_SEEDS=DIR: writes the seeds (files as the storage writes
// them under the fixed key) into DIR and ends; run it again when the file's
// format changes.
void write_seeds(const std::filesystem::path& out) {
    struct Seed {
        const char* file;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const Seed seeds[] = {
        {"login.bin", {{"EMAIL", "pilot@example.test"}, {"PASSWORD", "secret-99"}}},
        {"email-only.bin", {{"EMAIL", "ace@example.test"}}},
        {"long-secret.bin", {{"PASSWORD", std::string(300, 'p')}, {"unknown", "x"}}},
    };
    std::filesystem::create_directories(out);
    for (const Seed& seed : seeds) {
        const fuzz::ScratchFolder folder;
        prepare_key(folder.root());
        runtime::CredentialStorage storage(folder.root());
        for (const auto& [name, secret] : seed.entries) storage.set(name, secret);
        std::filesystem::copy_file(folder.root() / "credentials.bin", out / seed.file,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_log();
    if (const char* out = std::getenv("SKYDUEL_FUZZ_WRITE_SEEDS")) {
        write_seeds(out);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::ScratchFolder& folder = []() -> const fuzz::ScratchFolder& {
        static const fuzz::ScratchFolder f;
        const auto key = f.root() / "device.key";
        fuzz::write_file(key, fixed_device_key());
        std::filesystem::permissions(
            key, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        return f;
    }();
    fuzz::write_file(folder.root() / "credentials.bin",
                     {reinterpret_cast<const char*>(data), size});
    try {
        runtime::CredentialStorage storage(folder.root());
        for (std::string_view name : kNames) {
            const bool has = storage.has(name);
            if (has != storage.get(name).has_value())
                fuzz::broken_promise("the credential reader", "has() and get() disagree");
        }
    } catch (const runtime::CredentialError&) {
        // The clear refusal the reader promises (a newer format).
    } catch (const std::exception& e) {
        fuzz::broken_promise("the credential reader", e.what());
    }
    return 0;
}
