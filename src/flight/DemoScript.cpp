/*
 * Copies the scene object named "Cube" when Q is released and can take a copy out again. AddTarget
 * turns the cube into a template description, instantiates it, renames it and asks offScreenArrow
 * for a marker. RemoveTarget finds a copy by that new name, so the name is the only link between
 * the two operations.
 */
#include "flight/DemoScript.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Template.h"
#include "runtime/input/Input.h"

namespace Stratoform {

namespace {

// The object as a template description: its registered fields, its
// children, its pose. The runtime copies only templates, so a scene object
// is copied through its own description.
runtime::json describe_object(const runtime::GameObject& o) {
    runtime::json d = {{"name", o.name()}, {"active", o.active_self()}};
    if (!o.tag().empty()) d["tag"] = o.tag();
    const runtime::Transform& t = o.transform();
    const runtime::Vector3 p = t.local_position(), e = t.local_euler_angles(), s = t.local_scale();
    d["transform"] = {
        {"position", {p.x, p.y, p.z}}, {"rotation", {e.x, e.y, e.z}}, {"scale", {s.x, s.y, s.z}}};
    runtime::json components = runtime::json::array();
    for (const auto& c : o.components()) {
        runtime::json fields = runtime::json::object();
        // Types are walked from the most derived to the base, and the first value written for a
        // name stays, so a derived field wins over a base field of the same name.
        for (const runtime::TypeInfo* type = &c->type(); type; type = type->base) {
            for (const auto& f : type->fields) {
                if (!fields.contains(f.name)) fields[f.name] = f.write(c.get());
            }
        }
        components.push_back(
            {{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    d["components"] = components;
    runtime::json children = runtime::json::array();
    // The recursion nests the whole subtree, each child with its pose relative to its own parent.
    for (const runtime::GameObject* child : o.children())
        children.push_back(describe_object(*child));
    d["children"] = children;
    return d;
}

}  // namespace

void DemoScript::describe(runtime::TypeBuilder<DemoScript>& t) {
    t.field("offScreenArrow", &DemoScript::offScreenArrow);
    t.operation("AddTarget", &DemoScript::AddTarget);
    t.operation("RemoveTarget", &DemoScript::RemoveTarget);
}

void DemoScript::onUpdate() {
    if (runtime::Input::get_key_up(runtime::KeyCode::Q)) AddTarget();
}

void DemoScript::AddTarget() {
    runtime::GameObject* cube = engine().find("Cube");
    if (!cube) {
        runtime::Log::warning("DemoScript: the scene has no object named \"Cube\" to copy");
        return;
    }
    runtime::Template copy;
    copy.path = "Cube";
    copy.object = describe_object(*cube);
    runtime::GameObject* added = engine().instantiate(copy);
    if (!added) return;
    // The copy arrives with the name "Cube"; the rename keeps later searches for the original from
    // finding it.
    added->set_name("AddedCube");
    added->transform().set_local_position({static_cast<float>(runtime::Random::range(-50, 50)),
                                           1.0f,
                                           static_cast<float>(runtime::Random::range(-50, 50))});
    // With no indicators there is no index to draw, so the copy stays unmarked.
    if (offScreenArrow && !offScreenArrow->indicators.empty()) {
        offScreenArrow->AddIndicator(
            added->transform(),
            runtime::Random::range(0, static_cast<int>(offScreenArrow->indicators.size())));
    }
}

void DemoScript::RemoveTarget() {
    runtime::GameObject* added = engine().find("AddedCube");
    if (!added) return;
    // The marker goes first, while the transform that identifies it still exists.
    if (offScreenArrow) offScreenArrow->RemoveIndicator(added->transform());
    engine().destroy(added);
}

}  // namespace Stratoform
