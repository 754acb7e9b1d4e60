#include "runtime/Registry.h"

#include <algorithm>
#include <cctype>

namespace runtime {

void LoadContext::defer_reference(std::string text, Binder binder) {
    pending_.push_back(
        {std::move(text), file, object_path, field, std::move(binder), owner, owner_field, scope});
}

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
    return nullptr;
}

bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        if (t == &other) return true;
    }
    return false;
}

Registry& Registry::global() {
    static Registry registry;
    return registry;
}

TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    if (by_name_.count(info->name))
        throw std::logic_error("component type registered twice: " + info->name);
    TypeInfo& stored = *info;
    by_name_[stored.name] = &stored;
    by_short_name_.emplace(stored.short_name, &stored);
    by_type_[stored.type] = &stored;
    types_.push_back(std::move(info));
    return stored;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    if (it != by_name_.end()) return it->second;
    auto range = by_short_name_.equal_range(std::string(name));
    if (range.first == range.second || std::next(range.first) != range.second) return nullptr;
    return range.first->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

const ValueTypeInfo* Registry::find_value(std::type_index type) const {
    auto it = values_.find(type);
    return it == values_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> Registry::types() const {
    std::vector<const TypeInfo*> all;
    for (const auto& t : types_) all.push_back(t.get());
    return all;
}

namespace detail {

const char* json_kind(const json& value) {
    switch (value.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        default:
            return "an unsupported value";
    }
}

bool read_floats(const json& value, float* out, std::size_t min_count, std::size_t max_count,
                 const char* const* names) {
    if (value.is_array()) {
        if (value.size() < min_count || value.size() > max_count) return false;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return false;
            out[i] = value[i].get<float>();
        }
        return true;
    }
    if (value.is_object()) {
        std::size_t seen = 0;
        for (std::size_t i = 0; i < max_count; ++i) {
            auto it = value.find(names[i]);
            if (it == value.end()) continue;
            if (!it->is_number()) return false;
            out[i] = it->get<float>();
            ++seen;
        }
        return seen == value.size() && seen >= min_count;
    }
    return false;
}

std::string reference_text(const GameObject* target, const Component* component) {
    std::string text = "@" + target->path();
    if (component) text += "#" + component->type().name;
    return text;
}

void read_value_type(const json& value, void* out, std::type_index type, LoadContext& ctx) {
    const ValueTypeInfo* info = Registry::global().find_value(type);
    if (!info) ctx.fail(std::string("the field's type is not registered: ") + type.name());
    if (!value.is_object())
        ctx.fail("expected an object with the fields of " + info->name + ", found " +
                 json_kind(value));
    for (const auto& [key, item] : value.items()) {
        const FieldInfo* f = info->field(key);
        LoadContext::Scope scope(ctx, "." + key);
        if (!f) ctx.fail(info->name + " has no field \"" + key + "\"");
        f->read(out, item, ctx);
    }
}

json write_value_type(const void* value, std::type_index type) {
    const ValueTypeInfo* info = Registry::global().find_value(type);
    if (!info) return nullptr;
    json out = json::object();
    for (const auto& f : info->fields) out[f.name] = f.write(value);
    return out;
}

bool try_read_value_type(const json& value, void* out, std::type_index type) {
    const ValueTypeInfo* info = Registry::global().find_value(type);
    if (!info || !value.is_object()) return false;
    LoadContext ctx;
    try {
        for (const auto& [key, item] : value.items()) {
            const FieldInfo* f = info->field(key);
            if (!f) return false;
            f->read(out, item, ctx);
        }
    } catch (const DataError&) {
        return false;
    }
    return ctx.pending_references().empty();
}

}  // namespace detail

bool FieldTraits<Color>::try_read(const json& v, Color& out) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            char hi = s[1 + i * 2], lo = s[2 + i * 2];
            if (!std::isxdigit(static_cast<unsigned char>(hi)) ||
                !std::isxdigit(static_cast<unsigned char>(lo)))
                return false;
            c[i] = static_cast<float>(std::stoi(std::string{hi, lo}, nullptr, 16)) / 255.0f;
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    static const char* const names[] = {"r", "g", "b", "a"};
    float c[4] = {0, 0, 0, 1};
    if (!detail::read_floats(v, c, 3, 4, names)) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

}  // namespace runtime
