#pragma once

// Template members of GameObject; included at the end of GameObject.h.

#include "runtime/Component.h"

namespace runtime {

template <class T, class... Args>
T* GameObject::add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    attach_registered(std::move(component), typeid(T));
    return raw;
}

template <class T>
T* GameObject::get_component() const {
    for (const auto& c : components_) {
        if (c->destroy_pending_ || !c->alive()) continue;
        if (auto* found = dynamic_cast<T*>(c.get())) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (c->destroy_pending_ || !c->alive()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
    }
    return found;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* own = get_component<T>()) return own;
    for (GameObject* child : children_) {
        if (T* found = child->get_component_in_children<T>(include_inactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> found;
    if (!include_inactive && !active_in_hierarchy_) return found;
    auto own = get_components<T>();
    found.insert(found.end(), own.begin(), own.end());
    for (GameObject* child : children_) {
        auto below = child->get_components_in_children<T>(include_inactive);
        found.insert(found.end(), below.begin(), below.end());
    }
    return found;
}

template <class T>
T* GameObject::get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
        if (T* found = o->get_component<T>()) return found;
    }
    return nullptr;
}

template <class A>
void GameObject::send_message(std::string_view name, const A& argument) const {
    using Arg = std::remove_cvref_t<A>;
    if constexpr (std::is_convertible_v<const Arg&, std::string_view> &&
                  !std::is_same_v<Arg, std::string>) {
        // String literals travel as std::string, the type handlers register.
        std::string text(argument);
        deliver(name, typeid(std::string), &text);
    } else {
        deliver(name, typeid(Arg), &argument);
    }
}

}  // namespace runtime
