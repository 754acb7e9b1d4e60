#pragma once

// What every fuzz target shares: a scratch folder that lives as long as the
// process, a quiet log, and a way to say that an input broke a promise of the
// reader (as opposed to being refused with a clear error).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include "runtime/Log.h"

namespace fuzz {

// A fresh folder under $TMPDIR, removed when the process ends normally.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "skyduel-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("skyduel fuzz: cannot make a scratch folder");
            std::abort();
        }
        root_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

inline void write_file(const std::filesystem::path& file, std::string_view bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "skyduel fuzz: cannot write %s\n", file.c_str());
        std::abort();
    }
}

// The game's log lines are the readers' normal answers to bad input; they are
// not echoed, so the fuzzer's own output stays readable.
inline void quiet_log() {
    runtime::Log::set_echo_to_stderr(false);
}

// An input made the reader fail in a way it promises never to: report what
// escaped and stop, so libFuzzer keeps the input as a crash.
[[noreturn]] inline void broken_promise(std::string_view reader, std::string_view what) {
    std::fprintf(stderr, "skyduel fuzz: %.*s let this escape: %.*s\n",
                 static_cast<int>(reader.size()), reader.data(), static_cast<int>(what.size()),
                 what.data());
    std::abort();
}

}  // namespace fuzz

namespace fuzz {

// An asset folder for one engine: the game's own resources (linked, never
// written) beside a folder Fuzz/ for the input, and a build list of the
// scenes the target writes.
class FuzzAssets {
  public:
    explicit FuzzAssets(std::initializer_list<std::string_view> scenes) {
        namespace fs = std::filesystem;
        fs::create_directories(folder_.root() / "scenes");
        fs::create_directories(folder_.root() / "resources");
        const fs::path game = fs::path(SKYDUEL_ASSET_DIR) / "resources";
        for (const auto& entry : fs::directory_iterator(game))
            fs::create_directory_symlink(entry.path(),
                                         folder_.root() / "resources" / entry.path().filename());
        std::string list = "{\"scenes\": [";
        const char* comma = "";
        for (std::string_view s : scenes) {
            list += comma;
            list += "\"" + std::string(s) + "\"";
            comma = ", ";
        }
        write_file(folder_.root() / "scenes" / "scenes.json", list + "]}");
    }

    const std::filesystem::path& root() const { return folder_.root(); }
    void write_scene(std::string_view name, std::string_view text) const {
        write_file(root() / "scenes" / (std::string(name) + ".json"), text);
    }
    // A resource under Fuzz/, e.g. write_resource("Input", text) for "res:Fuzz/Input".
    void write_resource(std::string_view name, std::string_view text) const {
        write_file(root() / "resources" / "Fuzz" / (std::string(name) + ".json"), text);
    }

  private:
    ScratchFolder folder_;
};

}  // namespace fuzz
