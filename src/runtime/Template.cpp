/*
 * Makes templates from two sources: a live object, whose state is written out recursively as JSON,
 * or a parsed resource file, whose "object" entry is copied. Both end up in the same Template
 * struct, so code that builds from one needs no knowledge of where it came from.
 */
#include "runtime/Template.h"

#include "runtime/GameObject.h"
#include "runtime/Registry.h"
#include "runtime/Transform.h"

namespace runtime {

namespace {

json describe_object(const GameObject& o) {
    json d = {{"name", o.name()}, {"active", o.active_self()}};
    if (!o.tag().empty()) d["tag"] = o.tag();
    const Transform& t = o.transform();
    const Vector3 p = t.local_position(), e = t.local_euler_angles(), s = t.local_scale();
    d["transform"] = {
        {"position", {p.x, p.y, p.z}}, {"rotation", {e.x, e.y, e.z}}, {"scale", {s.x, s.y, s.z}}};
    json components = json::array();
    for (const auto& c : o.components()) {
        json fields = json::object();
        // Goes from the derived type to its bases and keeps the first value per name, so a derived
        // field wins over a base field with the same name.
        for (const TypeInfo* type = &c->type(); type; type = type->base) {
            for (const auto& f : type->fields) {
                if (!fields.contains(f.name)) fields[f.name] = f.write(c.get());
            }
        }
        components.push_back(
            {{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    d["components"] = components;
    json children = json::array();
    for (const GameObject* child : o.children()) children.push_back(describe_object(*child));
    d["children"] = children;
    return d;
}

}  // namespace

Template Template::of_object(const GameObject& o) {
    Template t;
    // The object's name stands in for a resource path, and file stays empty because no file backs
    // this template.
    t.path = o.name();
    t.object = describe_object(o);
    return t;
}

std::shared_ptr<const Template> Template::from_file(const ResourceFile& file) {
    auto it = file.content.find("object");
    if (it == file.content.end() || !it->is_object())
        throw DataError(file.file, "", "object",
                        "a template holds one root object under \"object\"");
    auto t = std::make_shared<Template>();
    t->path = file.path;
    t->file = file.file;
    t->object = *it;
    return t;
}

}  // namespace runtime
