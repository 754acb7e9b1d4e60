#pragma once

// Template members of Engine; included at the end of Engine.h.

#include <type_traits>

#include "runtime/EngineSystem.h"
#include "runtime/GameObject.h"

namespace runtime {

template <class T>
T* Engine::find_object_of_type(bool include_inactive) const {
    T* found = nullptr;
    for_each_object(
        [&](GameObject& o) {
            if (!found) found = o.get_component<T>();
        },
        include_inactive);
    return found;
}

template <class T>
std::vector<T*> Engine::find_objects_of_type(bool include_inactive) const {
    std::vector<T*> found;
    for_each_object(
        [&](GameObject& o) {
            for (T* c : o.get_components<T>()) found.push_back(c);
        },
        include_inactive);
    return found;
}

template <class T>
T* Engine::system() const {
    for (EngineSystem* s : systems_) {
        if (auto* t = dynamic_cast<T*>(s)) return t;
    }
    return nullptr;
}

template <class T>
T* Engine::find_service() const {
    for (const auto& [type, ptr] : services_) {
        if (type == std::type_index(typeid(T))) return static_cast<T*>(ptr.get());
    }
    return nullptr;
}

template <class T>
T& Engine::service() {
    if (T* existing = find_service<T>()) return *existing;
    auto created = std::make_shared<T>(*this);
    T& ref = *created;
    services_.emplace_back(std::type_index(typeid(T)), std::shared_ptr<void>(created));
    if constexpr (std::is_base_of_v<EngineSystem, T>) add_system(&ref);
    return ref;
}

}  // namespace runtime
