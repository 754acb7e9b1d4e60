#pragma once

#include <string>
#include <vector>

#include "runtime/Registry.h"

namespace runtime {

class Engine;
class GameObject;
class Scene;

// Builds scene objects from scene and template descriptions:
//   {"name", "tag", "active", "transform": {"position", "rotation", "scale"},
//    "components": [{"type", "enabled", "fields": {...}}], "children": [...]}
// or a template instance:
//   {"template": "res:Path", "name", "tag", "active", "transform",
//    "overrides": {"Child/Path#Type": {fields}, "Child/Path": {object properties}},
//    "components": [...], "children": [...]}
// A template file's object may itself be an instance of another template, so
// a family of templates is one base and overrides. An override may give a
// child that is a template instance another template ({"Model": {"template":
// "res:Other"}}); the child keeps its place, name and own overrides.
// Objects stay dormant (no hooks) until wake(); references are bound by
// resolve() once everything is built.
class SceneBuilder {
  public:
    SceneBuilder(Engine& engine, Scene& target, std::string file);

    // Builds one root description (and its children).
    GameObject& build_root(const json& description);
    // Builds a template instance as a root (instantiate()).
    GameObject& build_template_root(const struct Template& t);
    // Binds the references, then runs the types' data checks.
    void resolve();
    // Places the built roots in the world: their hooks run now.
    void wake();
    // Removes everything built so far without running hooks (a failed load).
    void discard();

    const std::vector<GameObject*>& roots() const { return roots_; }
    std::size_t built_count() const { return built_; }

  private:
    // A template that an instance's overrides give to one of its children.
    struct TemplateSwap {
        std::string path;  // of the child, below the instance root
        std::string template_path;
        std::string file;  // where the override is written
        std::string key;
        bool used = false;
    };
    // The swaps of one instance being built; its root's name is at
    // names_[root_depth].
    struct SwapFrame {
        std::size_t root_depth;
        std::vector<TemplateSwap> swaps;
    };

    // `instance_content`: `d` is the object of a template being instantiated,
    // the same object as the instance that names it.
    GameObject& build(const json& d, GameObject* parent, GameObject* scope, const std::string& file,
                      bool template_root, bool instance_content);
    GameObject& create(const std::string& name, GameObject* parent);
    void apply_properties(GameObject& o, const json& d, const std::string& file,
                          bool template_instance);
    void apply_transform(GameObject& o, const json& t, const std::string& file);
    void add_components(GameObject& o, const json& list, const std::string& file,
                        GameObject* scope);
    void set_fields(Component& c, const json& fields, const std::string& file, GameObject* scope);
    void apply_overrides(GameObject& root, const json& overrides, const std::string& file,
                         GameObject* scope);
    std::string template_path(const json& value, const std::string& file, const GameObject* o,
                              const std::string& field) const;
    std::vector<TemplateSwap> collect_swaps(const json& d, const std::string& file,
                                            const GameObject* parent) const;
    bool swaps_pending() const;
    std::string declared_name(const json& d, int depth) const;
    TemplateSwap* find_swap();
    GameObject* resolve_path(const std::string& path, GameObject* scope) const;
    [[noreturn]] void fail(const std::string& file, const GameObject* o, const std::string& field,
                           const std::string& problem) const;

    Engine& engine_;
    Scene& target_;
    std::string file_;
    LoadContext ctx_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> all_;
    // Components whose type checks its data, with the file they come from.
    std::vector<std::pair<Component*, std::string>> checked_;
    std::size_t built_ = 0;
    // While building: the names from the outermost root down to the object
    // being built, the instances' swaps, and the templates being built (a
    // template that builds on itself is an error, not an endless loop).
    std::vector<std::string> names_;
    std::vector<SwapFrame> swap_frames_;
    std::vector<std::string> building_;
};

}  // namespace runtime
