/*
 * Turns JSON object descriptions into game objects, expanding templates on the way, and reports
 * bad data as a DataError naming file, object and field. The steps have an order: build_root() or
 * build_template_root() creates a tree that is not yet active, resolve() binds its queued
 * references and runs the component checks, and wake() activates the roots; discard() tears down
 * what was built. References are bound late because they may point at objects built after them.
 * build() recurses through children and templates, using names_ and swap_frames_ to find nested
 * instances that an outer instance gives another template.
 */
#include "runtime/SceneBuilder.h"

#include <algorithm>

#include "runtime/Component.h"
#include "runtime/Engine.h"
#include "runtime/FieldTraits.h"
#include "runtime/GameObject.h"
#include "runtime/Scene.h"
#include "runtime/Template.h"

namespace runtime {

namespace {

// build() rejects a key outside this list, so a misspelt key is an error and not a setting
// silently lost.
const char* const kObjectKeys[] = {"name",       "tag",      "active",   "transform",
                                   "components", "children", "template", "overrides"};
// Components, children and overrides are absent: an override without a component type can change
// an object's own properties or swap its template, but adds nothing to it.
const char* const kOverrideObjectKeys[] = {"name", "tag", "active", "transform", "template"};

template <std::size_t N>
bool one_of(const std::string& key, const char* const (&allowed)[N]) {
    return std::find(std::begin(allowed), std::end(allowed), key) != std::end(allowed);
}

}  // namespace

SceneBuilder::SceneBuilder(Engine& engine, Scene& target, std::string file)
    : engine_(engine), target_(target), file_(std::move(file)) {
    ctx_.resources = &engine.resources();
}

// Does not return, and callers rely on that. Before an object exists they pass its parent, so the
// error gives the path of the nearest object already built.
void SceneBuilder::fail(const std::string& file, const GameObject* o, const std::string& field,
                        const std::string& problem) const {
    throw DataError(file, o ? o->path() : std::string(), field, problem);
}

GameObject& SceneBuilder::build_root(const json& description) {
    GameObject& root = build(description, nullptr, nullptr, file_, false, false);
    roots_.push_back(&root);
    return root;
}

// Unlike in build_root(), the new root becomes the scope of its references, so a relative path in
// the template starts at this root and not at the scene's roots.
GameObject& SceneBuilder::build_template_root(const Template& t) {
    GameObject& root = build(t.object, nullptr, nullptr, t.file, true, false);
    roots_.push_back(&root);
    return root;
}

// A root is marked dormant and stays so until wake(). Parents enter all_ before their children,
// which discard() relies on.
GameObject& SceneBuilder::create(const std::string& name, GameObject* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(target_, name));
    GameObject& o = *owned;
    o.dormant_ = parent == nullptr;
    o.active_in_hierarchy_ = false;
    target_.adopt(std::move(owned));
    engine_.on_object_created(o);
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
    }
    all_.push_back(&o);
    ++built_;
    return o;
}

// The scope is the object that relative references start from, or null for the scene's roots;
// template_root makes the new object that scope. instance_content marks the body of a template
// whose instance has already pushed its name, so this call neither pushes one nor looks for a
// swap.
GameObject& SceneBuilder::build(const json& d, GameObject* parent, GameObject* scope,
                                const std::string& file, bool template_root,
                                bool instance_content) {
    if (!d.is_object())
        fail(file, parent, "",
             std::string("an object description is a JSON object, found ") + detail::json_kind(d));
    for (const auto& [key, value] : d.items()) {
        if (!one_of(key, kObjectKeys))
            fail(file, parent, key, "unknown key in an object description");
    }
    if (d.contains("overrides") && !d.contains("template"))
        fail(file, parent, "overrides", "only a template instance has overrides");

    // The content of an instance is the instance's own object: its name is
    // already on the stack.
    const bool named = !instance_content;
    // Working out a name may load templates, so it is done just while some swap is unused. The
    // empty string pushed otherwise keeps the stack depth right for root_depth.
    if (named) names_.push_back(swaps_pending() ? declared_name(d, 0) : std::string());
    struct Pop {
        std::vector<std::string>& names;
        bool active;
        ~Pop() {
            if (active) names.pop_back();
        }
    } pop_name{names_, named};

    GameObject* o = nullptr;
    if (auto t = d.find("template"); t != d.end()) {
        std::string path = template_path(*t, file, parent, "template");
        std::string from_file = file, from_field = "template";
        if (named) {
            if (TemplateSwap* swap = find_swap()) {
                swap->used = true;
                path = swap->template_path;
                from_file = swap->file;
                from_field = "overrides." + swap->key + ".template";
            }
        }
        // building_ holds the templates being expanded. With A and B in it, a request for A fails
        // with the chain A -> B -> A instead of recursing without end. The test comes after the
        // swap, so a replacement template is covered too.
        if (std::find(building_.begin(), building_.end(), path) != building_.end()) {
            std::string chain;
            for (const std::string& p : building_) chain += p + " -> ";
            fail(from_file, parent, from_field,
                 "template \"" + path + "\" builds on itself (" + chain + path + ")");
        }
        std::shared_ptr<const Template> tpl;
        try {
            tpl = engine_.resources().load<Template>(path);
        } catch (const DataError& e) {
            fail(from_file, parent, from_field, std::string("cannot load template: ") + e.what());
        }
        // Swaps are known before the template is built, so a swapped child is
        // built once, from its new template.
        swap_frames_.push_back({names_.size() - 1, collect_swaps(d, file, parent)});
        building_.push_back(path);
        // Pops both stacks when this branch ends, by an exception as well. Components and children
        // that the instance adds are built after that, so its swaps do not reach them.
        struct Unwind {
            SceneBuilder& b;
            ~Unwind() {
                b.building_.pop_back();
                b.swap_frames_.pop_back();
            }
        } unwind{*this};
        // The template's own references are relative to the instance root.
        o = &build(tpl->object, parent, nullptr, tpl->file, true, true);
        // Nested frames have been popped again, so back() is this instance's own. A swap still
        // unused after the content is built has matched no nested instance.
        for (const TemplateSwap& swap : swap_frames_.back().swaps) {
            if (!swap.used)
                fail(file, o, "overrides." + swap.key + ".template",
                     "\"" + swap.path + "\" is no template instance inside \"" + path +
                         "\"; only those can take another template");
        }
        // Applied after the template's content is built, so the instance's values replace those of
        // the template. Its overrides follow, then the components and children it adds.
        apply_properties(*o, d, file, true);
        // Overrides written inside a template file are relative to its root,
        // like the rest of that file.
        if (auto ov = d.find("overrides"); ov != d.end())
            apply_overrides(*o, *ov, file, template_root ? o : scope);
    } else {
        std::string name = "GameObject";
        if (auto n = d.find("name"); n != d.end()) {
            if (!n->is_string()) fail(file, parent, "name", "expected a string");
            name = n->get<std::string>();
        }
        o = &create(name, parent);
        apply_properties(*o, d, file, false);
    }
    // A template's root is the scope of the references written inside it;
    // everything else keeps the scope of the file it is written in.
    GameObject* own_scope = template_root ? o : scope;
    if (auto c = d.find("components"); c != d.end()) add_components(*o, *c, file, own_scope);
    if (auto ch = d.find("children"); ch != d.end()) {
        if (!ch->is_array()) fail(file, o, "children", "expected a list of objects");
        for (const auto& child : *ch) build(child, o, own_scope, file, false, false);
    }
    return *o;
}

// An ordinary object got its name in create(), so the name is read here just for an instance or an
// override. A missing key leaves the current value, so an override states nothing but what
// differs.
void SceneBuilder::apply_properties(GameObject& o, const json& d, const std::string& file,
                                    bool template_instance) {
    if (template_instance) {
        if (auto n = d.find("name"); n != d.end()) {
            if (!n->is_string()) fail(file, &o, "name", "expected a string");
            o.set_name(n->get<std::string>());
        }
    }
    if (auto t = d.find("tag"); t != d.end()) {
        if (!t->is_string()) fail(file, &o, "tag", "expected a string");
        o.set_tag(t->get<std::string>());
    }
    if (auto a = d.find("active"); a != d.end()) {
        if (!a->is_boolean()) fail(file, &o, "active", "expected true or false");
        o.active_self_ = a->get<bool>();
    }
    if (auto t = d.find("transform"); t != d.end()) apply_transform(o, *t, file);
}

void SceneBuilder::apply_transform(GameObject& o, const json& t, const std::string& file) {
    if (!t.is_object()) fail(file, &o, "transform", "expected an object");
    for (const auto& [key, value] : t.items()) {
        // The context is filled in before the value is read, so an error raised in FieldTraits can
        // name this key.
        ctx_.file = file;
        ctx_.object_path = o.path();
        ctx_.field = "transform." + key;
        if (key == "position") {
            Vector3 p;
            FieldTraits<Vector3>::read(value, p, ctx_);
            o.transform().set_local_position(p);
        } else if (key == "rotation") {
            Quaternion q;
            FieldTraits<Quaternion>::read(value, q, ctx_);
            o.transform().set_local_rotation(q);
        } else if (key == "scale") {
            Vector3 s;
            // A single number scales evenly: 2 becomes (2, 2, 2).
            if (value.is_number()) {
                float f = value.get<float>();
                s = Vector3(f, f, f);
            } else {
                FieldTraits<Vector3>::read(value, s, ctx_);
            }
            o.transform().set_local_scale(s);
        } else {
            fail(file, &o, "transform." + key, "unknown key (position, rotation or scale)");
        }
    }
}

void SceneBuilder::add_components(GameObject& o, const json& list, const std::string& file,
                                  GameObject* scope) {
    if (!list.is_array()) fail(file, &o, "components", "expected a list of components");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        std::string where = "components[" + std::to_string(i) + "]";
        if (!entry.is_object())
            fail(file, &o, where, "expected {\"type\": ..., \"fields\": {...}}");
        auto type_it = entry.find("type");
        if (type_it == entry.end() || !type_it->is_string())
            fail(file, &o, where + ".type", "every component names its \"type\"");
        std::string type_name = type_it->get<std::string>();
        const TypeInfo* type = engine_.registry().find(type_name);
        if (!type) fail(file, &o, where + ".type", "unknown component type \"" + type_name + "\"");
        // A type can be registered without a create function; it is then known by name but cannot
        // be listed in a description.
        if (!type->create)
            fail(file, &o, where + ".type",
                 "component type \"" + type_name + "\" cannot be created");
        for (const auto& [key, value] : entry.items()) {
            if (key != "type" && key != "enabled" && key != "fields")
                fail(file, &o, where + "." + key, "unknown key (type, enabled or fields)");
        }
        type->require_bases();
        auto component = type->create();
        component->type_ = type;
        if (auto en = entry.find("enabled"); en != entry.end()) {
            if (!en->is_boolean()) fail(file, &o, where + ".enabled", "expected true or false");
            component->enabled_ = en->get<bool>();
        }
        Component& c = *o.attach(std::move(component));
        if (auto f = entry.find("fields"); f != entry.end()) set_fields(c, *f, file, scope);
        // Queues the component once if its type or a base has checks. The break stops at the first
        // such type, as resolve() later walks the whole chain itself.
        for (const TypeInfo* t = type; t; t = t->base) {
            if (t->checks.empty()) continue;
            checked_.emplace_back(&c, file);
            break;
        }
    }
}

void SceneBuilder::set_fields(Component& c, const json& fields, const std::string& file,
                              GameObject* scope) {
    const TypeInfo& type = c.type();
    if (!fields.is_object()) fail(file, &c.game_object(), type.name, "\"fields\" is an object");
    for (const auto& [key, value] : fields.items()) {
        const FieldInfo* f = type.field(key);
        if (!f)
            fail(file, &c.game_object(), type.name + "." + key,
                 "component \"" + type.name + "\" has no field \"" + key + "\"");
        ctx_.file = file;
        ctx_.object_path = c.game_object().path();
        ctx_.field = type.name + "." + key;
        ctx_.owner = &c;
        ctx_.owner_field = key;
        ctx_.scope = scope;
        // The template may already have queued a reference for this same field. Dropping it keeps
        // resolve() from binding the old target over the value read now.
        ctx_.cancel_references(&c, key);
        f->read(&c, value, ctx_);
    }
    ctx_.owner = nullptr;
}

void SceneBuilder::apply_overrides(GameObject& root, const json& overrides, const std::string& file,
                                   GameObject* scope) {
    if (!overrides.is_object())
        fail(file, &root, "overrides", "expected {\"Child/Path#Type\": {fields}, ...}");
    for (const auto& [key, value] : overrides.items()) {
        // A key splits at the hash sign: Body/Wheel#Collider gives the path Body/Wheel and the
        // type Collider, whose fields are set. Without a hash the whole key is a path and the
        // value holds object properties. An empty path, as in #Collider, means the instance's
        // root.
        auto hash = key.find('#');
        std::string path = key.substr(0, hash);
        GameObject* target = path.empty() ? &root : root.find_child(path);
        if (!target)
            fail(file, &root, "overrides." + key, "no child \"" + path + "\" in the template");
        if (hash == std::string::npos) {
            if (!value.is_object()) fail(file, target, "overrides." + key, "expected an object");
            for (const auto& [prop, v] : value.items()) {
                if (!one_of(prop, kOverrideObjectKeys))
                    fail(file, target, "overrides." + key + "." + prop,
                         "unknown key (name, tag, active, transform or template)");
            }
            // A "template" was taken while the instance was built.
            apply_properties(*target, value, file, true);
            continue;
        }
        std::string type_name = key.substr(hash + 1);
        const TypeInfo* type = engine_.registry().find(type_name);
        if (!type)
            fail(file, target, "overrides." + key, "unknown component type \"" + type_name + "\"");
        Component* c = target->get_component(*type);
        if (!c) fail(file, target, "overrides." + key, "the object has no " + type->name);
        // Override values are written in the instance's file: references in
        // them are relative to that file's scope.
        set_fields(*c, value, file, scope);
    }
}

// Searching backwards from position 0 tests the prefix alone. A value of res:Cars/Wheel returns
// Cars/Wheel, the form that load() is given.
std::string SceneBuilder::template_path(const json& value, const std::string& file,
                                        const GameObject* o, const std::string& field) const {
    if (!value.is_string() || value.get<std::string>().rfind("res:", 0) != 0)
        fail(file, o, field, "expected \"res:Path\" of a template");
    return value.get<std::string>().substr(4);
}

// Takes the template entries out of the overrides before the content is built. Malformed overrides
// are passed over here because apply_overrides() reports them later, and a key with a component
// type is passed over since its value holds fields.
std::vector<SceneBuilder::TemplateSwap> SceneBuilder::collect_swaps(
    const json& d, const std::string& file, const GameObject* parent) const {
    std::vector<TemplateSwap> swaps;
    auto ov = d.find("overrides");
    if (ov == d.end() || !ov->is_object()) return swaps;
    for (const auto& [key, value] : ov->items()) {
        if (key.find('#') != std::string::npos || !value.is_object()) continue;
        auto t = value.find("template");
        if (t == value.end()) continue;
        if (key.empty())
            fail(file, parent, "overrides",
                 "an instance names its own template in \"template\", not in its overrides");
        swaps.push_back(
            {key, template_path(*t, file, parent, "overrides." + key + ".template"), file, key});
    }
    return swaps;
}

bool SceneBuilder::swaps_pending() const {
    for (const SwapFrame& f : swap_frames_)
        for (const TemplateSwap& s : f.swaps)
            if (!s.used) return true;
    return false;
}

// Works out a name from the description alone: the object's own, else that of its template,
// followed down the chain, else the default that build() uses. For a swapped child this is the
// name from the original template, so override paths are matched against that one.
std::string SceneBuilder::declared_name(const json& d, int depth) const {
    if (auto n = d.find("name"); n != d.end()) return n->is_string() ? n->get<std::string>() : "";
    auto t = d.find("template");
    if (t == d.end()) return "GameObject";
    // Bad or circular templates are reported when they are built.
    if (depth > 32 || !t->is_string() || t->get<std::string>().rfind("res:", 0) != 0) return "";
    try {
        auto tpl = engine_.resources().load<Template>(t->get<std::string>().substr(4));
        return declared_name(tpl->object, depth + 1);
    } catch (const DataError&) {
        return "";
    }
}

SceneBuilder::TemplateSwap* SceneBuilder::find_swap() {
    // The outermost instance's overrides win, as they do for fields.
    for (SwapFrame& f : swap_frames_) {
        // A swap applies below its instance, so a frame is skipped while no name lies deeper. With
        // names_ holding Level, Car, Body, Wheel and root_depth 1 for Car, the path compared is
        // Body/Wheel.
        if (f.root_depth + 1 >= names_.size()) continue;
        std::string path;
        for (std::size_t i = f.root_depth + 1; i < names_.size(); ++i)
            path += (path.empty() ? "" : "/") + names_[i];
        for (TemplateSwap& s : f.swaps)
            if (!s.used && s.path == path) return &s;
    }
    return nullptr;
}

// A relative path starts at the scope; with a leading slash, or a null scope, it starts at the
// scene's roots. /Level/Door looks for Door under roots named Level. Root names may repeat, so a
// root that lacks the rest of the path does not end the search.
GameObject* SceneBuilder::resolve_path(const std::string& path, GameObject* scope) const {
    if (path.empty()) return scope;
    if (path.front() != '/') {
        if (scope) return scope->find_child(path);
    }
    std::string_view rest = path.front() == '/' ? std::string_view(path).substr(1) : path;
    auto slash = rest.find('/');
    std::string_view first = rest.substr(0, slash);
    for (const auto& o : target_.objects()) {
        if (o->parent() || o->destroyed_ || o->name() != first) continue;
        if (slash == std::string_view::npos) return o.get();
        if (GameObject* found = o->find_child(rest.substr(slash + 1))) return found;
    }
    return nullptr;
}

// A text such as @Body#Collider loses its first character and splits into the path Body and the
// type Collider; without a hash the binder gets a null component. Checks run after the last
// reference is bound, so they can look at the bound fields.
void SceneBuilder::resolve() {
    for (auto& p : ctx_.pending_references()) {
        std::string text = p.text.substr(1);
        auto hash = text.find('#');
        std::string path = text.substr(0, hash);
        auto* scope = static_cast<GameObject*>(const_cast<void*>(p.scope));
        GameObject* target = resolve_path(path, scope);
        auto dangling = [&](const std::string& why) {
            throw DataError(p.file, p.object_path, p.field, "reference \"" + p.text + "\": " + why);
        };
        if (!target)
            dangling(path.empty() ? "\"@\" alone names a template's root only"
                                  : "no object at that path");
        Component* component = nullptr;
        if (hash != std::string::npos) {
            std::string type_name = text.substr(hash + 1);
            const TypeInfo* type = engine_.registry().find(type_name);
            if (!type) dangling("unknown component type \"" + type_name + "\"");
            component = target->get_component(*type);
            if (!component) dangling("the object has no " + type->name);
        }
        // A binder may refuse its target by throwing; the error is turned into one that names the
        // file, object and field of the reference.
        try {
            p.binder(target, component);
        } catch (const std::exception& e) {
            dangling(e.what());
        }
    }
    ctx_.pending_references().clear();
    for (const auto& [c, file] : checked_) {
        for (const TypeInfo* t = &c->type(); t; t = t->base) {
            for (const auto& check : t->checks) {
                ctx_.file = file;
                ctx_.object_path = c->game_object().path();
                ctx_.field = c->type().name;
                check(*c, ctx_);
            }
        }
    }
    checked_.clear();
}

void SceneBuilder::wake() {
    for (GameObject* root : roots_) {
        // Waking an earlier root may have destroyed this one.
        if (!root->alive()) continue;
        root->dormant_ = false;
        root->refresh_active_in_hierarchy();
    }
}

// Goes backwards so that children, created after their parents, are discarded first. The lists are
// then emptied, so a second call finds nothing to discard.
void SceneBuilder::discard() {
    for (auto it = all_.rbegin(); it != all_.rend(); ++it) engine_.discard_built(**it);
    all_.clear();
    roots_.clear();
}

}  // namespace runtime
