#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace runtime {

class Engine;
class GameObject;

// What an object is right now, as the registry sees it: its path, whether it
// is active in the hierarchy, and for each component the type, whether it is
// enabled and the current value of every registered field (a text label's
// text, an image's fill amount, a toggle's state...). The text of password
// and e-mail fields (and of their labels) is never shown.
class ObjectInspector {
  public:
    static nlohmann::ordered_json describe(const GameObject& object);

    // Finds an object by path ("/Canvas/Results"), inactive ones too.
    static GameObject* find(Engine& engine, std::string_view path);

    // The script action {"do": "inspect", "object": PATH, "children": bool}:
    // writes an "inspect" event with the object's description and, with
    // "children", every object below it in depth-first order. Throws
    // std::invalid_argument for a path that names nothing.
    static void inspect(Engine& engine, const nlohmann::json& step);
};

}  // namespace runtime
