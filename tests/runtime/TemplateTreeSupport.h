#pragma once

// What a template loads to, for tests that rewrite data files and must load
// exactly the same objects as before.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Engine.h"
#include "runtime/Registry.h"
#include "runtime/Scene.h"
#include "runtime/SceneBuilder.h"
#include "runtime/Template.h"

namespace template_trees {

namespace fs = std::filesystem;

// The object tree `path` builds to: every object's name, tag, active flag,
// transform, its components with their enabled flags and every registered
// field value (references by path), and its children, in order. Built and
// bound but never woken, so no hook has changed anything. `context`: root
// object descriptions built beside it, for the scene objects it refers to.
inline runtime::json loaded_tree(runtime::Engine& engine, const std::string& path,
                                 const runtime::json& context = runtime::json::array()) {
    auto t = engine.resources().load<runtime::Template>(path);
    runtime::SceneBuilder builder(engine, engine.active_scene(), t->file);
    for (const auto& description : context) builder.build_root(description);
    runtime::GameObject& root = builder.build_template_root(*t);
    builder.resolve();
    runtime::json tree = runtime::Template::of_object(root).object;
    builder.discard();
    return tree;
}

// The first difference between two trees, as a JSON pointer and both values;
// empty when they are equal.
inline std::string first_difference(const runtime::json& before, const runtime::json& after) {
    for (const auto& change : runtime::json::diff(before, after)) {
        const std::string at = change["path"].get<std::string>();
        const runtime::json::json_pointer pointer(at);
        return change["op"].get<std::string>() + " at " + at + ": before " +
               (before.contains(pointer) ? before[pointer].dump() : "(none)") + ", after " +
               (after.contains(pointer) ? after[pointer].dump() : "(none)");
    }
    return {};
}

// An asset folder in a fresh temporary folder: an empty scene, and the game's
// resources with some files taken from `fixtures` (relative paths kept),
// loaded with the types of `registry`.
class AssetsWith {
  public:
    AssetsWith(const runtime::Registry& registry, const fs::path& resources,
               const fs::path& fixtures)
        : registry_(registry) {
        char pattern[] = "/tmp/skyduel-trees-XXXXXX";
        root_ = ::mkdtemp(pattern);
        fs::create_directories(root_ / "scenes");
        std::ofstream(root_ / "scenes" / "scenes.json") << R"({"scenes": ["Sky"]})";
        std::ofstream(root_ / "scenes" / "Sky.json") << R"({"objects": []})";
        fs::copy(resources, root_ / "resources", fs::copy_options::recursive);
        if (!fixtures.empty())
            fs::copy(fixtures, root_ / "resources",
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    ~AssetsWith() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    AssetsWith(const AssetsWith&) = delete;
    AssetsWith& operator=(const AssetsWith&) = delete;

    // The trees of `paths`, each loaded by an engine on this folder.
    std::vector<runtime::json> trees(const std::vector<std::string>& paths,
                                     const runtime::json& context = runtime::json::array()) const {
        runtime::EngineOptions o;
        o.asset_dir = root_;
        o.registry = &registry_;
        runtime::Engine engine(o);
        engine.load_scene_now("Sky");
        std::vector<runtime::json> out;
        for (const std::string& path : paths) out.push_back(loaded_tree(engine, path, context));
        return out;
    }

  private:
    const runtime::Registry& registry_;
    fs::path root_;
};

}  // namespace template_trees
