#pragma once

// Template members of Engine; included at the end of Engine.h.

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

}  // namespace runtime
