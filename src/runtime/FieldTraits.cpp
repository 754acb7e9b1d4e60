/*
 * Converts values between JSON and C++ memory that is known only through a FieldType: read_field
 * and write_field switch on its kind, cast the void pointer for plain types and call the type's
 * function pointers for the rest. Nested data recurses: a list returns to read_field for each
 * element, and a record goes through read_record to FieldInfo::read, which finds the member's
 * address and calls read_field again. Bad data leaves through LoadContext::fail, which throws with
 * the field path that Scope objects extend on the way down. References are queued in the context
 * instead of resolved, so the memory being filled must stay in place until they are bound.
 */
#include "runtime/FieldTraits.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Template.h"

namespace runtime {

namespace detail {

// The texts carry their article because callers append them to "found " in an error message.
// Integer, unsigned and float storage all read as "a number", since data makes no such
// distinction.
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

// Accepts a list in order or an object keyed by `names`, which needs max_count entries. Entries of
// `out` that the data omits keep the caller's defaults, which is how a colour without alpha stays
// opaque. On false `out` may be partly written, so callers pass a scratch array and copy it only
// on success.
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
        // Comparing with the object's size refuses unknown keys: with names x and y, {"x", "y",
        // "q"} gives seen 2 against size 3 and fails.
        return seen == value.size() && seen >= min_count;
    }
    return false;
}

// Produces the form read_reference accepts, so a written reference can be read again. `target`
// must not be null; a null component leaves out the "#Type" part.
std::string reference_text(const GameObject* target, const Component* component) {
    std::string text = "@" + target->path();
    if (component) text += "#" + component->type().name;
    return text;
}

namespace {

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool read_color(const json& v, Color& out) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        // Each pass takes two digits after the '#': a length of 7 gives three passes and a length
        // of 9 gives four, the last one setting alpha. "#FF8000" becomes 1, 128/255 (about 0.502),
        // 0, with alpha left at 1.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            char hi = s[1 + i * 2], lo = s[2 + i * 2];
            // Both digits are checked first because stoi throws its own exception on "GG" and
            // would accept "1G" as 1. The cast is needed since isxdigit is undefined for negative
            // char values.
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
    if (!read_floats(v, c, 3, 4, names)) return false;
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
}

// Rotations are Euler angles in degrees, [x, y, z], or a quaternion
// {"x", "y", "z", "w"}.
bool read_rotation(const json& v, Quaternion& out) {
    if (v.is_object()) {
        static const char* const names[] = {"x", "y", "z", "w"};
        float f[4] = {0, 0, 0, 1};
        // All four components are required, so the defaults above never complete a partial
        // quaternion.
        if (!read_floats(v, f, 4, 4, names)) return false;
        // Data may hold a quaternion that is not of unit length; {0, 0, 0, 2} is stored as {0, 0,
        // 0, 1}.
        out = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
        return true;
    }
    static const char* const names[] = {"x", "y", "z"};
    float f[3] = {0, 0, 0};
    if (!read_floats(v, f, 3, 3, names)) return false;
    out = Quaternion::euler(f[0], f[1], f[2]);
    return true;
}

// Tests the value and not how JSON stored it: 3.0 passes as 3, while 3.5 fails. `out` is written
// only on success.
bool whole_number_in(const json& v, double min, double max, double& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    if (d != std::floor(d) || d < min || d > max) return false;
    out = d;
    return true;
}

// Null clears the reference at once; a string is only queued, because the object it names may not
// be built yet. fail never returns, so the code after each check can rely on it.
void read_reference(const FieldType& type, const json& v, void* out, LoadContext& ctx) {
    if (v.is_null()) {
        type.reset(out);
        return;
    }
    if (!v.is_string() || v.get<std::string>().rfind('@', 0) != 0) {
        if (type.kind == FieldType::Kind::ComponentRef)
            ctx.fail("expected a component reference \"@path\" or \"@path#Type\", or null");
        ctx.fail("expected an object reference \"@path\" or null");
    }
    // The binder runs after this call has returned, so it holds the address of the FieldType,
    // which must outlive the load; those from FieldTypeOf<F>::get() are static. `out` must
    // likewise still point at the same value then.
    const FieldType* t = &type;
    ctx.defer_reference(v.get<std::string>(), [t, out](GameObject* target, Component* component) {
        t->bind(out, target, component);
    });
}

// Unlike references, resources load during the read. "res:Props/Crate" asks for "Props/Crate", the
// four characters of the prefix being cut off.
void read_resource(const FieldType& type, const json& v, void* out, LoadContext& ctx) {
    if (v.is_null()) {
        type.reset(out);
        return;
    }
    if (!v.is_string() || v.get<std::string>().rfind("res:", 0) != 0)
        ctx.fail("expected a resource \"res:Path/Name\" or null");
    std::string path = v.get<std::string>().substr(4);
    if (!ctx.resources) ctx.fail("resources are not available here");
    try {
        type.load(out, *ctx.resources, path);
    } catch (const DataError& e) {
        // The loader's error knows nothing of the field being read, so it is thrown again with
        // this context's file, object and field path.
        ctx.fail(std::string("cannot load resource \"") + path + "\": " + e.what());
    }
}

}  // namespace

// Throws DataError on a mismatch. A list or record that fails midway keeps the elements or fields
// already read.
void read_field(const FieldType& type, const json& v, void* out, LoadContext& ctx) {
    using Kind = FieldType::Kind;
    switch (type.kind) {
        case Kind::Bool:
            if (!v.is_boolean())
                ctx.fail(std::string("expected true or false, found ") + json_kind(v));
            *static_cast<bool*>(out) = v.get<bool>();
            return;
        case Kind::Integer: {
            double d = 0;
            // The range must be checked before set_number, which casts without looking: a
            // std::uint8_t field has min 0 and max 255, so 300 is refused here instead of being
            // cut down to fit.
            if (!whole_number_in(v, type.min, type.max, d))
                ctx.fail(std::string("expected a whole number in range, found ") +
                         (v.is_number() ? v.dump() : json_kind(v)));
            type.set_number(out, d);
            return;
        }
        case Kind::Real:
            if (!v.is_number()) ctx.fail(std::string("expected a number, found ") + json_kind(v));
            type.set_number(out, v.get<double>());
            return;
        case Kind::String:
            if (!v.is_string()) ctx.fail(std::string("expected a string, found ") + json_kind(v));
            *static_cast<std::string*>(out) = v.get<std::string>();
            return;
        case Kind::Vector2: {
            static const char* const names[] = {"x", "y"};
            float f[2] = {0, 0};
            if (!read_floats(v, f, 2, 2, names)) ctx.fail("expected [x, y] or {\"x\", \"y\"}");
            *static_cast<Vector2*>(out) = {f[0], f[1]};
            return;
        }
        case Kind::Vector3: {
            static const char* const names[] = {"x", "y", "z"};
            float f[3] = {0, 0, 0};
            if (!read_floats(v, f, 3, 3, names))
                ctx.fail("expected [x, y, z] or {\"x\", \"y\", \"z\"}");
            *static_cast<Vector3*>(out) = {f[0], f[1], f[2]};
            return;
        }
        case Kind::Quaternion:
            if (!read_rotation(v, *static_cast<Quaternion*>(out)))
                ctx.fail(
                    "expected Euler degrees [x, y, z] or a quaternion {\"x\", \"y\", \"z\", "
                    "\"w\"}");
            return;
        case Kind::Color:
            if (!read_color(v, *static_cast<Color*>(out)))
                ctx.fail("expected [r, g, b(, a)] in 0..1 or \"#RRGGBB(AA)\"");
            return;
        case Kind::Rect: {
            static const char* const names[] = {"x", "y", "width", "height"};
            float f[4] = {0, 0, 0, 0};
            if (!read_floats(v, f, 4, 4, names)) ctx.fail("expected [x, y, width, height]");
            *static_cast<Rect*>(out) = Rect(f[0], f[1], f[2], f[3]);
            return;
        }
        case Kind::List:
            if (!v.is_array()) ctx.fail(std::string("expected a list, found ") + json_kind(v));
            // Sized once before reading so deferred references into the
            // elements stay valid.
            type.resize(out, v.size());
            for (std::size_t i = 0; i < v.size(); ++i) {
                // Errors inside the element name its index, as in "points[2]". The scope ends with
                // each pass, which restores the path before the next index is added.
                LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
                read_field(*type.element, v[i], type.at(out, i), ctx);
            }
            return;
        case Kind::ObjectRef:
        case Kind::TransformRef:
        case Kind::ComponentRef:
            read_reference(type, v, out, ctx);
            return;
        case Kind::Resource:
            read_resource(type, v, out, ctx);
            return;
        case Kind::Record:
            read_record(*type.record, v, out, ctx);
            return;
        case Kind::Custom:
            // The reader receives the FieldType itself so that it can reach its `custom` pointer.
            type.read(type, v, out, ctx);
            return;
    }
}

json write_field(const FieldType& type, const void* value) {
    using Kind = FieldType::Kind;
    switch (type.kind) {
        case Kind::Bool:
            return *static_cast<const bool*>(value);
        case Kind::Integer:
            if (type.is_signed) return type.get_integer(value);
            // get_integer returns a signed 64-bit value, so a large unsigned one arrives negative.
            // Casting back restores it: -1 becomes 18446744073709551615.
            return static_cast<std::uint64_t>(type.get_integer(value));
        case Kind::Real:
            // A float is widened to double, so 0.1f appears as 0.10000000149011612; reading that
            // back gives the same float.
            return type.get_real(value);
        case Kind::String:
            return *static_cast<const std::string*>(value);
        case Kind::Vector2: {
            const auto& v = *static_cast<const Vector2*>(value);
            return json::array({v.x, v.y});
        }
        case Kind::Vector3: {
            const auto& v = *static_cast<const Vector3*>(value);
            return json::array({v.x, v.y, v.z});
        }
        // Rotations are written as Euler degrees, the list form of read_rotation, even if they
        // were read from a quaternion object.
        case Kind::Quaternion: {
            Vector3 e = static_cast<const Quaternion*>(value)->euler_angles();
            return json::array({e.x, e.y, e.z});
        }
        case Kind::Color: {
            const auto& c = *static_cast<const Color*>(value);
            return json::array({c.r, c.g, c.b, c.a});
        }
        case Kind::Rect: {
            const auto& r = *static_cast<const Rect*>(value);
            return json::array({r.x, r.y, r.width, r.height});
        }
        case Kind::List: {
            json out = json::array();
            // FieldType::at takes a mutable list because reading shares it; the elements are only
            // read here.
            void* list = const_cast<void*>(value);
            for (std::size_t i = 0; i < type.size(value); ++i)
                out.push_back(write_field(*type.element, type.at(list, i)));
            return out;
        }
        case Kind::ObjectRef:
        case Kind::TransformRef:
        case Kind::ComponentRef: {
            const GameObject* target = type.target(value);
            // type.component gives null for object and transform references, which therefore come
            // out as "@path" without a type.
            return target ? json(reference_text(target, type.component(value))) : json(nullptr);
        }
        case Kind::Resource: {
            const std::string* path = type.path(value);
            return path ? json("res:" + *path) : json(nullptr);
        }
        case Kind::Record:
            return write_record(*type.record, value);
        case Kind::Custom:
            return type.write(type, value);
    }
    // Each kind returns above, so this is reached only by a value outside the enumeration.
    return nullptr;
}

bool try_read_field(const FieldType& type, const json& value, void* out) {
    LoadContext ctx;
    try {
        read_field(type, value, out, ctx);
    } catch (const DataError&) {
        return false;
    }
    // A queued reference would be dropped with this local context and never bound, so it counts as
    // failure. A null reference queues nothing and succeeds. The context also has no resources, so
    // a "res:" string fails while null is accepted.
    return ctx.pending_references().empty();
}

// Only the keys present are read; fields the data leaves out keep the value they had in `out`.
void read_record(const ValueTypeInfo& record, const json& value, void* out, LoadContext& ctx) {
    if (!value.is_object())
        ctx.fail("expected an object with the fields of " + record.name + ", found " +
                 json_kind(value));
    for (const auto& [key, item] : value.items()) {
        const FieldInfo* f = record.field(key);
        // Opened before the lookup is checked, so that the error for an unknown key already has
        // that key in its path.
        LoadContext::Scope scope(ctx, "." + key);
        if (!f) ctx.fail(record.name + " has no field \"" + key + "\"");
        f->read(out, item, ctx);
    }
}

json write_record(const ValueTypeInfo& record, const void* value) {
    json out = json::object();
    // nlohmann::json sorts object keys, so the output is alphabetical and not in the order of
    // record.fields.
    for (const auto& f : record.fields) out[f.name] = f.write(value);
    return out;
}

}  // namespace detail

const FieldType& FieldTypeOf<Resource<Template>>::get() {
    static const FieldType type = [] {
        FieldType t =
            detail::basic_field_type<Resource<Template>>(FieldType::Kind::Resource, "template");
        // The path is stored beside the loaded template because write_field needs it to produce
        // the "res:" text again.
        t.load = [](void* r, Resources& resources, const std::string& path) {
            *static_cast<Resource<Template>*>(r) =
                Resource<Template>(path, resources.load<Template>(path));
        };
        t.reset = [](void* r) { *static_cast<Resource<Template>*>(r) = {}; };
        t.path = [](const void* r) -> const std::string* {
            const auto& resource = *static_cast<const Resource<Template>*>(r);
            return resource ? &resource.path() : nullptr;
        };
        return t;
    }();
    return type;
}

void FieldInfo::read(void* owner, const json& value, LoadContext& ctx) const {
    // Only enumeration fields fill this list. Membership is checked here because read_field sees a
    // plain integer and would accept any in the range of the underlying type: with 0, 1 and 3
    // listed, 2 is refused.
    if (!enumeration.empty()) {
        if (!value.is_number())
            ctx.fail(std::string("expected an enumeration number, found ") +
                     detail::json_kind(value));
        double d = value.get<double>();
        bool known = std::any_of(enumeration.begin(), enumeration.end(),
                                 [d](std::int64_t e) { return static_cast<double>(e) == d; });
        if (!known) {
            std::string listed;
            for (std::int64_t e : enumeration)
                listed += (listed.empty() ? "" : ", ") + std::to_string(e);
            ctx.fail("expected one of " + listed + " (the values of the enumeration), found " +
                     value.dump());
        }
    }
    detail::read_field(*field_type, value, address(owner), ctx);
}

json FieldInfo::write(const void* owner) const {
    // The cast is needed because `address` serves reading too and takes a mutable owner;
    // write_field does not change the value.
    return detail::write_field(*field_type, address(const_cast<void*>(owner)));
}

// Returns false without calling the operation when the JSON does not suit this overload. An
// overload without an argument accepts only null.
bool OperationOverload::call_with_json(Component& component, const json& value) const {
    if (!argument_type) {
        if (!value.is_null()) return false;
        call(component, nullptr);
        return true;
    }
    // The argument starts as a default value, so record fields missing from the JSON keep their
    // defaults. It is released when this function returns; the shared_ptr<void> remembers the real
    // type and runs its destructor.
    std::shared_ptr<void> argument = argument_type->make();
    if (!detail::try_read_field(*argument_type, value, argument.get())) return false;
    call(component, argument.get());
    return true;
}

}  // namespace runtime
