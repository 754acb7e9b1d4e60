/*
 * Stores the descriptions of component types and answers lookups by name or C++ type, and keeps
 * the list of references a load still has to bind. insert links each type to its base through raw
 * pointers, and the TypeInfo lookups walk that chain from the most derived type upwards, so the
 * nearest match wins. Those walks see inherited members only once the base is registered too,
 * which require_bases checks.
 */
#include "runtime/Registry.h"

#include <algorithm>

namespace runtime {

// Copies the context's current file, object, field and owner into the entry, since the context may
// have moved on by the time the reference is bound.
void LoadContext::defer_reference(std::string text, Binder binder) {
    pending_.push_back(
        {std::move(text), file, object_path, field, std::move(binder), owner, owner_field, scope});
}

// Drops every waiting reference of this owner and field, so that none of them is bound later.
void LoadContext::cancel_references(const void* o, const std::string& f) {
    std::erase_if(pending_,
                  [&](const PendingReference& p) { return p.owner == o && p.owner_field == f; });
}

const FieldInfo* ValueTypeInfo::field(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) return &f;
    }
    return nullptr;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        for (const auto& f : t->fields) {
            if (f.name == n) return &f;
        }
    }
    return nullptr;
}

// The argument type must match exactly; no conversion is tried. A derived overload with another
// argument type does not hide the base's, so the walk continues past it.
const OperationOverload* TypeInfo::operation(std::string_view n, std::type_index argument) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t->operations.empty()) continue;
        auto it = t->operations.find(n);
        if (it == t->operations.end()) continue;
        for (const auto& o : it->second) {
            if (o.argument == argument) return &o;
        }
    }
    return nullptr;
}

bool TypeInfo::has_operation(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t->operations.find(n) != t->operations.end()) return true;
    }
    return false;
}

std::function<Routine(Component&)> TypeInfo::routine(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->routines.find(n);
        if (it != t->routines.end()) return it->second;
    }
    // Converts to an empty function, which the caller must test before calling.
    return nullptr;
}

bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

void TypeInfo::require_bases() const {
    for (const TypeInfo* t = this; t; t = t->base) {
        // A declared base with no link means it was not registered. The walk covers indirect bases
        // as well.
        if (t->base_type != typeid(void) && !t->base)
            throw std::logic_error("component type " + t->name + " builds on " + t->base_name +
                                   ", which is not registered");
    }
}

Registry& Registry::program() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    // Both duplicate checks come before the first store, so a refused type leaves the registry
    // unchanged.
    if (by_name_.count(info->name))
        throw std::logic_error("component type registered twice: " + info->name);
    if (by_type_.count(info->type))
        throw std::logic_error("component type registered under two names: " + info->name);
    // The reference and the raw pointers in the maps stay valid because types_ owns each TypeInfo
    // on the heap; growing the vector moves only the owning pointers.
    TypeInfo& stored = *info;
    by_name_[stored.name] = &stored;
    by_short_name_.emplace(stored.short_name, &stored);
    by_type_[stored.type] = &stored;
    types_.push_back(std::move(info));
    // Bases link whichever of the two came first.
    if (stored.base_type != typeid(void)) {
        auto base = by_type_.find(stored.base_type);
        if (base != by_type_.end()) stored.base = base->second;
    }
    // Types registered earlier that named this one as their base are still unlinked, so they get
    // their link now.
    for (const auto& t : types_) {
        if (t->base_type == stored.type) t->base = &stored;
    }
    return stored;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    if (it != by_name_.end()) return it->second;
    auto range = by_short_name_.equal_range(std::string(name));
    // A short name must match exactly one type. With "A::Pool" and "B::Pool" registered, "Pool"
    // gives null rather than an arbitrary choice.
    if (range.first == range.second || std::next(range.first) != range.second) return nullptr;
    return range.first->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

const TypeInfo& Registry::get(std::type_index type) const {
    const TypeInfo* info = find(type);
    if (!info) throw std::logic_error(std::string("component type not registered: ") + type.name());
    return *info;
}

const ValueTypeInfo* Registry::find_value(std::type_index type) const {
    auto it = values_.find(type);
    return it == values_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::types() const {
    std::vector<const TypeInfo*> all;
    for (const auto& t : types_) all.push_back(t.get());
    return all;
}

}  // namespace runtime
