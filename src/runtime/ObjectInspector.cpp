/*
 * Turns live game objects into ordered JSON by walking the fields their component types
 * registered, and hands the result to the engine as an event. A script step enters through
 * inspect, which checks its arguments, resolves the path with find, then calls describe for the
 * object and, on request, describe_subtree for what lies below. Password and e-mail text is
 * replaced while the fields are collected, so its value is not read for the output.
 */
#include "runtime/ObjectInspector.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Registry.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/Text.h"

namespace runtime {

namespace {

using ojson = nlohmann::ordered_json;

bool sensitive(const InputField& field) {
    return field.contentType == InputField::ContentType::Password ||
           field.contentType == InputField::ContentType::EmailAddress;
}

// A password or e-mail entry, or the label that shows what was typed into one.
bool hides_text(const Component& c) {
    if (const auto* field = dynamic_cast<const InputField*>(&c)) return sensitive(*field);
    if (const auto* label = dynamic_cast<const Text*>(&c)) {
        // A label is hidden only when it is the field's own textComponent; other texts under the
        // same field stay readable.
        const InputField* field = c.game_object().get_component_in_parent<InputField>();
        return field && sensitive(*field) && field->textComponent.get() == label;
    }
    return false;
}

ojson describe_component(const Component& c) {
    ojson fields = ojson::object();
    std::vector<const TypeInfo*> chain;
    // Inserting at the front puts the root type first, so inherited fields precede a type's own.
    // If both register one name, the more derived value replaces the earlier one.
    for (const TypeInfo* t = &c.type(); t; t = t->base) chain.insert(chain.begin(), t);
    const bool hidden = hides_text(c);
    for (const TypeInfo* t : chain) {
        for (const FieldInfo& f : t->fields) {
            if (hidden && f.name == "text") {
                fields[f.name] = "(hidden)";
                continue;
            }
            // Dumping and parsing again rebuilds the value as ordered JSON. A field that throws
            // leaves a note in its place, so the rest of the component is still described.
            try {
                fields[f.name] = ojson::parse(f.write(static_cast<const Component*>(&c)).dump());
            } catch (const std::exception& e) {
                fields[f.name] = std::string("(unreadable: ") + e.what() + ")";
            }
        }
    }
    return {{"type", c.type().name}, {"enabled", c.enabled()}, {"fields", std::move(fields)}};
}

// Appends to one flat array, each child directly before its own descendants; the starting object
// is not included. A child waiting to be destroyed is skipped with everything under it.
void describe_subtree(const GameObject& o, ojson& out) {
    for (const GameObject* child : o.children()) {
        if (child->destroy_pending()) continue;
        out.push_back(ObjectInspector::describe(*child));
        describe_subtree(*child, out);
    }
}

}  // namespace

ojson ObjectInspector::describe(const GameObject& object) {
    ojson components = ojson::array();
    for (const auto& c : object.components()) {
        if (c) components.push_back(describe_component(*c));
    }
    return {{"object", object.path()},
            {"active", object.active_in_hierarchy()},
            {"components", std::move(components)}};
}

GameObject* ObjectInspector::find(Engine& engine, std::string_view path) {
    std::string_view rest = path;
    // One leading slash is optional; an empty path or a bare "/" names nothing and gives null.
    if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) return nullptr;
    const auto slash = rest.find('/');
    const std::string_view root_name = rest.substr(0, slash);
    GameObject* found = nullptr;
    engine.for_each_object(
        [&](GameObject& o) {
            // For "/Canvas/Results/Score" the root must be called "Canvas", and "Results/Score"
            // goes to find_child. While found is still null, later roots of the same name are
            // tried too.
            if (found || o.parent() || o.name() != root_name || o.destroy_pending()) return;
            found = slash == std::string_view::npos ? &o : o.find_child(rest.substr(slash + 1));
        },
        true);
    return found;
}

void ObjectInspector::inspect(Engine& engine, const nlohmann::json& step) {
    auto path = step.find("object");
    if (path == step.end() || !path->is_string())
        throw std::invalid_argument("needs a string \"object\"");
    // A missing "children" counts as false, but a value of another type is refused before the
    // lookup starts.
    const auto children = step.find("children");
    if (children != step.end() && !children->is_boolean())
        throw std::invalid_argument("\"children\" is true or false");
    GameObject* o = find(engine, path->get<std::string>());
    if (!o) throw std::invalid_argument("no object \"" + path->get<std::string>() + "\"");
    ojson event = describe(*o);
    if (children != step.end() && children->get<bool>()) {
        ojson below = ojson::array();
        describe_subtree(*o, below);
        event["children"] = std::move(below);
    }
    engine.emit("inspect", std::move(event));
}

}  // namespace runtime
