/*
 * Keeps an object's place in the tree, its effective active state and its components in step with
 * one another. set_active and set_parent both end in refresh_active_in_hierarchy, which compares
 * the computed state with the cached one, runs component hooks on a change and then descends to
 * the children. Components enter through attach, which starts them at once on an active object and
 * otherwise leaves that to the next activation. Hooks and message handlers can change these lists
 * while they are being walked, so the loops that call them use indexes or a copy.
 */
#include "runtime/GameObject.h"

#include <algorithm>

#include "runtime/Component.h"
#include "runtime/DataError.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/Scene.h"

namespace runtime {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene) {
    set_name(std::move(name));
}

GameObject::~GameObject() = default;

Engine& GameObject::engine() const {
    return scene_->engine();
}

void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    // The engine is told of both tags: the new one through the object, the old one as an argument,
    // so it has to be saved before it is overwritten.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (!destroyed_) engine().on_tag_changed(*this, old);
}

std::string GameObject::path() const {
    std::string p = name();
    // Builds the path from the leaf upwards: for C under B under A, p goes "C", "B/C", "A/B/C",
    // and the leading slash comes last.
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name() + "/" + p;
    return "/" + p;
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

GameObject* GameObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

GameObject* GameObject::find_child(std::string_view path) const {
    const GameObject* at = this;
    // Takes one path part per pass: "A/B" looks for A among the children here, then for B among
    // A's. The first live child of a matching name is followed and its namesakes are not tried. A
    // missing part makes `at` null and ends the loop.
    while (!path.empty() && at) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_) {
            if (!c->destroyed_ && c->name() == part) {
                next = c;
                break;
            }
        }
        at = next;
    }
    // An empty path leaves `at` on this object, which is reported as not found.
    return const_cast<GameObject*>(at == this ? nullptr : at);
}

bool GameObject::is_child_of(const GameObject& ancestor) const {
    // The walk starts at the object itself, so it counts as its own descendant; set_parent relies
    // on this to refuse an object as its own parent.
    for (const GameObject* o = this; o; o = o->parent_) {
        if (o == &ancestor) return true;
    }
    return false;
}

void GameObject::set_parent(GameObject* new_parent, bool keep_world_pose) {
    if (new_parent == parent_) return;
    if (new_parent && new_parent->is_child_of(*this))
        throw std::invalid_argument("cannot parent \"" + name() + "\" under its own descendant");
    // The world pose has to be read while the old parent is still linked. It is put back below if
    // the caller wants it kept; otherwise the local values stay and the object moves with its new
    // parent.
    Vector3 world_position = transform_.position();
    Quaternion world_rotation = transform_.rotation();
    Vector3 world_scale = transform_.lossy_scale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = new_parent;
    if (new_parent) {
        new_parent->children_.push_back(this);
        if (new_parent->scene_ != scene_) engine().move_to_scene(*this, *new_parent->scene_);
    }
    transform_.mark_world_dirty();
    if (keep_world_pose) {
        transform_.set_position_and_rotation(world_position, world_rotation);
        if (new_parent) {
            Vector3 ps = new_parent->transform_.lossy_scale();
            // A world scale of 6 under a parent scale of 2 gives a local scale of 3. On an axis
            // where the parent's scale is 0 the world value is used as it is.
            auto safe_div = [](float a, float b) { return b != 0.0f ? a / b : a; };
            transform_.set_local_scale(Vector3(safe_div(world_scale.x, ps.x),
                                               safe_div(world_scale.y, ps.y),
                                               safe_div(world_scale.z, ps.z)));
        } else {
            transform_.set_local_scale(world_scale);
        }
    }
    // Comes last so that hooks fired by the change already see the new parent and the final pose.
    refresh_active_in_hierarchy();
}

void GameObject::set_active(bool active) {
    if (active == active_self_ || destroyed_) return;
    active_self_ = active;
    refresh_active_in_hierarchy();
}

bool GameObject::parent_active() const {
    // A dormant object counts as inactive whatever its parent or scene says, and its descendants
    // follow because they read its cached flag.
    if (dormant_) return false;
    return parent_ ? parent_->active_in_hierarchy_ : scene_->running();
}

void GameObject::refresh_active_in_hierarchy() {
    bool now = !destroyed_ && active_self_ && parent_active();
    // A child depends on this object only through the cached flag, so when that has not changed
    // the whole subtree can be left alone.
    if (now == active_in_hierarchy_) return;
    // Stored before the hooks run, so they read the new state and activate_components can notice
    // when one of them switches the object off again.
    active_in_hierarchy_ = now;
    if (now) {
        activate_components();
    } else {
        deactivate_components();
    }
    // Children may be re-parented by the hooks above; walk a copy.
    auto children = children_;
    for (GameObject* c : children) {
        // A child that a hook moved elsewhere was already refreshed by its own set_parent.
        if (c->parent_ == this) c->refresh_active_in_hierarchy();
    }
}

void GameObject::activate_components() {
    Engine& e = engine();
    // Components attached by a hook can lengthen the list during the loop. The created_ and
    // running_ flags keep those that attach has already started from being started twice.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!active_in_hierarchy_) return;  // a hook deactivated us
        if (c->destroy_pending_ || !c->alive()) continue;
        if (!c->created_) {
            // Set before the call, so a nested activation cannot run onCreate again. It is not
            // reset here, so later activations go straight to onEnable.
            c->created_ = true;
            e.call_hook(*c, &Component::onCreate, "onCreate");
        }
        // Everything is checked again because onCreate may have disabled or destroyed the
        // component or deactivated the object.
        if (c->enabled_ && !c->running_ && c->alive() && active_in_hierarchy_) {
            c->running_ = true;
            e.on_component_running(*c, true);
            e.call_hook(*c, &Component::onEnable, "onEnable");
        }
    }
}

void GameObject::deactivate_components() {
    Engine& e = engine();
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive()) continue;
        // Routines stop with their object's deactivation; delayed calls do not.
        c->stop_all_routines();
        // Only a component that was running gets onDisable, which pairs it with an earlier
        // onEnable.
        if (c->running_) {
            c->running_ = false;
            e.on_component_running(*c, false);
            e.call_hook(*c, &Component::onDisable, "onDisable");
        }
    }
}

Component* GameObject::attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->owner_ = this;
    // Ownership passes to the list before any hook runs, so onCreate can already find the
    // component. The raw pointer stays valid when the vector grows, since only the unique_ptr
    // moves.
    components_.push_back(std::move(component));
    if (active_in_hierarchy_) {
        raw->created_ = true;
        engine().call_hook(*raw, &Component::onCreate, "onCreate");
        if (raw->alive() && raw->enabled_ && !raw->running_ && active_in_hierarchy_) {
            raw->running_ = true;
            engine().on_component_running(*raw, true);
            engine().call_hook(*raw, &Component::onEnable, "onEnable");
        }
    }
    return raw;
}

Component* GameObject::add_component(std::string_view type_name) {
    const TypeInfo* type = engine().registry().find(type_name);
    if (!type)
        throw DataError("", path(), "",
                        "unknown component type \"" + std::string(type_name) + "\"");
    if (!type->create)
        throw DataError("", path(), "", "component type \"" + type->name + "\" cannot be created");
    type->require_bases();
    auto component = type->create();
    // Must be set before attach: get_component and deliver skip components without a type, and
    // onCreate may use either.
    component->type_ = type;
    return attach(std::move(component));
}

Component* GameObject::attach_registered(std::unique_ptr<Component> component,
                                         std::type_index type) {
    const TypeInfo& info = engine().registry().get(type);
    info.require_bases();
    component->type_ = &info;
    return attach(std::move(component));
}

Component* GameObject::get_component(const TypeInfo& type) const {
    for (const auto& c : components_) {
        if (c->destroy_pending_ || !c->alive()) continue;
        // The first match in order of attachment wins, and a component of a derived type also
        // answers for its base.
        if (c->type_ && c->type_->is_a(type)) return c.get();
    }
    return nullptr;
}

void GameObject::send_message(std::string_view name) const {
    deliver(name, typeid(void), nullptr);
}

namespace {

// The argument type of a message or handler as a reader knows it.
std::string argument_name(std::type_index type, const FieldType* field_type,
                          const Registry& registry) {
    if (type == typeid(void)) return "no argument";
    if (field_type) return field_type->name;
    if (type == typeid(int) || type == typeid(long) || type == typeid(unsigned)) return "int";
    if (type == typeid(float) || type == typeid(double)) return "float";
    if (type == typeid(bool)) return "bool";
    if (type == typeid(std::string)) return "string";
    if (const ValueTypeInfo* record = registry.find_value(type)) return record->name;
    return type.name();
}

}  // namespace

void GameObject::deliver(std::string_view name, std::type_index type, const void* argument) const {
    if (destroyed_) return;
    bool handled = false;
    // Index loop: a handler may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (!c->alive() || !c->type_) continue;
        const OperationOverload* op = c->type_->operation(name, type);
        if (!op) continue;
        // Set before the call, so a handler that throws still counts as a receiver. The exception
        // is logged and the remaining components still get the message.
        handled = true;
        try {
            op->call(*c, argument);
        } catch (const std::exception& e) {
            Log::error("Exception in " + c->type_->name + "." + std::string(name) + " on " +
                       path() + ": " + e.what());
        }
    }
    if (handled || destroyed_) return;
    // No receiver is fine; receivers that all expect another argument are
    // almost always a mistake in the sender or in a registration.
    std::string takes;
    for (const auto& c : components_) {
        if (!c->alive() || !c->type_) continue;
        // Overloads are gathered from the type and its bases, giving text such as "A takes int, A
        // takes float" for the warning.
        for (const TypeInfo* t = c->type_; t; t = t->base) {
            auto it = t->operations.find(name);
            if (it == t->operations.end()) continue;
            for (const auto& o : it->second) {
                takes += (takes.empty() ? "" : ", ") + t->name + " takes " +
                         argument_name(o.argument, o.argument_type, engine().registry());
            }
        }
    }
    if (!takes.empty())
        Log::warning("Message \"" + std::string(name) + "\" with " +
                     argument_name(type, nullptr, engine().registry()) + " to \"" + path() +
                     "\" reaches no handler: " + takes);
}

}  // namespace runtime
