#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Transform.h"

namespace runtime {

class Component;
class Engine;
class Scene;
class TypeInfo;

// A scene object: name, tag, active flag, place in the hierarchy, transform
// and components. Created and destroyed only through its scene.
class GameObject final : public Object {
  public:
    ~GameObject() override;

    /* IDENTITY */
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    // "/Root/Child/Name" from the scene root.
    std::string path() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const;

    /* ACTIVITY */
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    /* HIERARCHY */
    GameObject* parent() const { return parent_; }
    GameObject& root();
    const std::vector<GameObject*>& children() const { return children_; }
    std::size_t child_count() const { return children_.size(); }
    GameObject* child(std::size_t index) const;
    // Direct child by name, or a relative path "A/B/C" (inactive ones too).
    GameObject* find_child(std::string_view name_or_path) const;
    void set_parent(GameObject* parent, bool keep_world_pose = true);
    bool is_child_of(const GameObject& ancestor) const;

    /* COMPONENTS */
    template <class T, class... Args>
    T* add_component(Args&&... args);
    // By registered type name; throws DataError for an unknown type.
    Component* add_component(std::string_view type_name);

    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    Component* get_component(const TypeInfo& type) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /* MESSAGES */
    // Delivered to every component of this object whose type handles `name`
    // with this argument type. No receiver is required; one that handles the
    // name only with other argument types is warned about.
    void send_message(std::string_view name) const;
    template <class A>
    void send_message(std::string_view name, const A& argument) const;

    // True between a deferred destroy and the end of the frame.
    bool destroy_pending() const { return destroy_pending_; }
    bool persistent() const { return persistent_; }

  private:
    friend class Scene;
    friend class Component;
    friend class Engine;
    friend class SceneBuilder;
    explicit GameObject(Scene& scene, std::string name);

    Component* attach(std::unique_ptr<Component> component);
    // Attaches a component made in code; its type must be in the engine's
    // registry (std::logic_error otherwise).
    Component* attach_registered(std::unique_ptr<Component> component, std::type_index type);
    void deliver(std::string_view name, std::type_index type, const void* argument) const;
    void refresh_active_in_hierarchy();
    bool parent_active() const;
    void activate_components();
    void deactivate_components();

    Scene* scene_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;  // true once placed in a running scene
    bool destroy_pending_ = false;
    bool persistent_ = false;
    bool destroyed_ = false;
    // Built but not yet placed in the world: a loading scene or a template
    // instance whose references are still being bound.
    bool dormant_ = false;
    std::size_t scene_index_ = 0;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
};

}  // namespace runtime

#include "runtime/GameObject.inl"
