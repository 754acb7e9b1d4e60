#pragma once

// What the benchmark programs share: a scratch asset folder for an engine, a
// scratch data folder for a whole game, and the rolling hills they fly over.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Transform.h"
#include "runtime/physics/TerrainCollider.h"

namespace bench {

// A folder in the temporary directory with one empty scene, "Bench", as the
// build list; with `game_resources` the game's own templates are linked in.
// Removed when it goes.
class BenchAssets {
  public:
    explicit BenchAssets(bool game_resources = false) {
        char pattern[] = "/tmp/skyduel-bench-XXXXXX";
        if (!mkdtemp(pattern)) std::abort();
        root_ = pattern;
        std::filesystem::create_directories(root_ / "scenes");
        std::ofstream(root_ / "scenes" / "scenes.json") << R"({"scenes": ["Bench"]})";
        std::ofstream(root_ / "scenes" / "Bench.json") << R"({"objects": []})";
        if (game_resources) {
            std::filesystem::create_directory_symlink(
                std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources", root_ / "resources");
        } else {
            std::filesystem::create_directories(root_ / "resources");
        }
    }
    ~BenchAssets() { std::filesystem::remove_all(root_); }
    BenchAssets(const BenchAssets&) = delete;
    BenchAssets& operator=(const BenchAssets&) = delete;
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// A data folder in the temporary directory that the game run by a benchmark
// keeps its store, credentials and service database in, instead of the
// user's own; the log stays quiet meanwhile. Removed when it goes.
class BenchDataFolder {
  public:
    explicit BenchDataFolder(const std::string& name) {
        std::string pattern = "/tmp/skyduel-bench-" + name + "-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
        setenv("SKYDUEL_DATA_DIR", pattern.c_str(), 1);
        runtime::Log::set_echo_to_stderr(false);
    }
    ~BenchDataFolder() {
        runtime::Log::set_echo_to_stderr(true);
        unsetenv("SKYDUEL_DATA_DIR");
        std::filesystem::remove_all(path_);
    }
    BenchDataFolder(const BenchDataFolder&) = delete;
    BenchDataFolder& operator=(const BenchDataFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A heightfield of `samples` × `samples` over `area` × `area` metres centred
// on the origin: rolling hills up to `height` metres. `tag` marks it as
// scenery when given.
inline runtime::GameObject& add_rolling_hills(runtime::Engine& engine, float area, int samples,
                                              float height, const std::string& tag = {}) {
    runtime::GameObject& ground = engine.create_object("Ground");
    if (!tag.empty()) ground.set_tag(tag);
    ground.set_active(false);
    ground.transform().set_position(runtime::Vector3(-0.5f * area, 0, -0.5f * area));
    auto* terrain = ground.add_component<runtime::TerrainCollider>();
    terrain->columns = samples;
    terrain->size = runtime::Vector3(area, height, area);
    for (int z = 0; z < samples; ++z)
        for (int x = 0; x < samples; ++x)
            terrain->heights.push_back(0.5f + 0.25f * std::sin(x * 0.21f) +
                                       0.25f * std::cos(z * 0.17f));
    ground.set_active(true);
    return ground;
}

}  // namespace bench
