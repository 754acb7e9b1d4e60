// Per-operation cost of the device key-value store and the credential storage.
// Run: build/<dir>/bench/bench_store
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/Log.h"
#include "runtime/services/CredentialStorage.h"
#include "runtime/services/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

class Folder {
  public:
    Folder() {
        std::string name = (fs::temp_directory_path() / "skyduel-bench-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        path_ = name;
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// One durable transaction per call (WAL, synchronous=FULL).
void BM_SetInt(benchmark::State& state) {
    Folder folder;
    runtime::KeyValueStore store(folder.path() / "store.db");
    int i = 0;
    for (auto _ : state) store.set_int("mode", ++i);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_SetString(benchmark::State& state) {
    Folder folder;
    runtime::KeyValueStore store(folder.path() / "store.db");
    // Alternating values: rewriting an identical value leaves no page dirty and
    // costs no fsync, which would flatter the number.
    const std::string times[] = {"2024-05-01T12:00:00.0000000+02:00",
                                 "2024-05-02T12:00:00.0000000+02:00"};
    int i = 0;
    for (auto _ : state) store.set_string("LastRewardTime", times[++i & 1]);
}
BENCHMARK(BM_SetString)->Unit(benchmark::kMicrosecond);

// The every-frame case: the key is in the read cache.
void BM_GetIntCached(benchmark::State& state) {
    Folder folder;
    runtime::KeyValueStore store(folder.path() / "store.db");
    store.set_int("mode", 2);
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int("mode"));
}
BENCHMARK(BM_GetIntCached);

void BM_HasKeyMissingCached(benchmark::State& state) {
    Folder folder;
    runtime::KeyValueStore store(folder.path() / "store.db");
    for (auto _ : state) benchmark::DoNotOptimize(store.has_key("invert"));
}
BENCHMARK(BM_HasKeyMissingCached);

// A first read after reload(): one SELECT through the prepared statement.
void BM_GetIntUncached(benchmark::State& state) {
    Folder folder;
    runtime::KeyValueStore store(folder.path() / "store.db");
    for (int i = 0; i < 50; ++i) store.set_int("key" + std::to_string(i), i);
    store.set_int("mode", 2);
    for (auto _ : state) {
        store.reload();
        benchmark::DoNotOptimize(store.get_int("mode"));
    }
}
BENCHMARK(BM_GetIntUncached);

// Seal, rewrite credentials.bin atomically (temp file, fsync, rename, folder fsync).
void BM_CredentialSet(benchmark::State& state) {
    Folder folder;
    runtime::CredentialStorage storage(folder.path());
    storage.set("EMAIL", "pilot@example.com");
    for (auto _ : state) storage.set("PASSWORD", "correct-horse-battery-staple");
}
BENCHMARK(BM_CredentialSet)->Unit(benchmark::kMicrosecond);

void BM_CredentialGet(benchmark::State& state) {
    Folder folder;
    runtime::CredentialStorage storage(folder.path());
    storage.set("EMAIL", "pilot@example.com");
    storage.set("PASSWORD", "correct-horse-battery-staple");
    for (auto _ : state) benchmark::DoNotOptimize(storage.get("PASSWORD"));
}
BENCHMARK(BM_CredentialGet);

// Opening reads the key and verifies every sealed entry.
void BM_CredentialOpen(benchmark::State& state) {
    Folder folder;
    {
        runtime::CredentialStorage storage(folder.path());
        storage.set("EMAIL", "pilot@example.com");
        storage.set("PASSWORD", "correct-horse-battery-staple");
    }
    for (auto _ : state) {
        runtime::CredentialStorage storage(folder.path());
        benchmark::DoNotOptimize(storage.has("EMAIL"));
    }
}
BENCHMARK(BM_CredentialOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    runtime::Log::set_echo_to_stderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
