#pragma once

// Reading and writing field values of scene data. Included by Registry.h.

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/math/Color.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace runtime {

namespace detail {
const char* json_kind(const json& value);
bool read_floats(const json& value, float* out, std::size_t min_count, std::size_t max_count,
                 const char* const* names);
std::string reference_text(const GameObject* target, const Component* component);
// Reads a registered value type field by field.
void read_value_type(const json& value, void* out, std::type_index type, LoadContext& ctx);
json write_value_type(const void* value, std::type_index type);
bool try_read_value_type(const json& value, void* out, std::type_index type);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static bool try_read(const json& v, bool& out) {
        if (!v.is_boolean()) return false;
        out = v.get<bool>();
        return true;
    }
    static void read(const json& v, bool& out, LoadContext& ctx) {
        if (!try_read(v, out))
            ctx.fail(std::string("expected true or false, found ") + detail::json_kind(v));
    }
    static json write(bool v) { return v; }
};

template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool try_read(const json& v, I& out) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        if (d != std::floor(d) || d < static_cast<double>(std::numeric_limits<I>::min()) ||
            d > static_cast<double>(std::numeric_limits<I>::max()))
            return false;
        out = static_cast<I>(d);
        return true;
    }
    static void read(const json& v, I& out, LoadContext& ctx) {
        if (!try_read(v, out))
            ctx.fail(std::string("expected a whole number in range, found ") +
                     (v.is_number() ? v.dump() : detail::json_kind(v)));
    }
    static json write(I v) { return v; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    using U = std::underlying_type_t<E>;
    static bool try_read(const json& v, E& out) {
        U raw{};
        if (!FieldTraits<U>::try_read(v, raw)) return false;
        out = static_cast<E>(raw);
        return true;
    }
    static void read(const json& v, E& out, LoadContext& ctx) {
        if (!try_read(v, out))
            ctx.fail(std::string("expected an enumeration number, found ") + detail::json_kind(v));
    }
    static json write(E v) { return static_cast<U>(v); }
};

template <class R>
struct FieldTraits<R, std::enable_if_t<std::is_floating_point_v<R>>> {
    static bool try_read(const json& v, R& out) {
        if (!v.is_number()) return false;
        out = v.get<R>();
        return true;
    }
    static void read(const json& v, R& out, LoadContext& ctx) {
        if (!try_read(v, out))
            ctx.fail(std::string("expected a number, found ") + detail::json_kind(v));
    }
    static json write(R v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static bool try_read(const json& v, std::string& out) {
        if (!v.is_string()) return false;
        out = v.get<std::string>();
        return true;
    }
    static void read(const json& v, std::string& out, LoadContext& ctx) {
        if (!try_read(v, out))
            ctx.fail(std::string("expected a string, found ") + detail::json_kind(v));
    }
    static json write(const std::string& v) { return v; }
};

template <>
struct FieldTraits<Vector2> {
    static bool try_read(const json& v, Vector2& out) {
        static const char* const names[] = {"x", "y"};
        float f[2] = {0, 0};
        if (!detail::read_floats(v, f, 2, 2, names)) return false;
        out = {f[0], f[1]};
        return true;
    }
    static void read(const json& v, Vector2& out, LoadContext& ctx) {
        if (!try_read(v, out)) ctx.fail("expected [x, y] or {\"x\", \"y\"}");
    }
    static json write(const Vector2& v) { return json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vector3> {
    static bool try_read(const json& v, Vector3& out) {
        static const char* const names[] = {"x", "y", "z"};
        float f[3] = {0, 0, 0};
        if (!detail::read_floats(v, f, 3, 3, names)) return false;
        out = {f[0], f[1], f[2]};
        return true;
    }
    static void read(const json& v, Vector3& out, LoadContext& ctx) {
        if (!try_read(v, out)) ctx.fail("expected [x, y, z] or {\"x\", \"y\", \"z\"}");
    }
    static json write(const Vector3& v) { return json::array({v.x, v.y, v.z}); }
};

// Rotations are written as Euler angles in degrees, [x, y, z], or as a
// quaternion {"x", "y", "z", "w"}.
template <>
struct FieldTraits<Quaternion> {
    static bool try_read(const json& v, Quaternion& out) {
        if (v.is_object()) {
            static const char* const names[] = {"x", "y", "z", "w"};
            float f[4] = {0, 0, 0, 1};
            if (!detail::read_floats(v, f, 4, 4, names)) return false;
            out = Quaternion{f[0], f[1], f[2], f[3]}.normalized();
            return true;
        }
        static const char* const names[] = {"x", "y", "z"};
        float f[3] = {0, 0, 0};
        if (!detail::read_floats(v, f, 3, 3, names)) return false;
        out = Quaternion::euler(f[0], f[1], f[2]);
        return true;
    }
    static void read(const json& v, Quaternion& out, LoadContext& ctx) {
        if (!try_read(v, out))
            ctx.fail(
                "expected Euler degrees [x, y, z] or a quaternion {\"x\", \"y\", \"z\", \"w\"}");
    }
    static json write(const Quaternion& q) {
        Vector3 e = q.euler_angles();
        return json::array({e.x, e.y, e.z});
    }
};

// Colours are [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static bool try_read(const json& v, Color& out);
    static void read(const json& v, Color& out, LoadContext& ctx) {
        if (!try_read(v, out)) ctx.fail("expected [r, g, b(, a)] in 0..1 or \"#RRGGBB(AA)\"");
    }
    static json write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }
};

template <>
struct FieldTraits<Rect> {
    static bool try_read(const json& v, Rect& out) {
        static const char* const names[] = {"x", "y", "width", "height"};
        float f[4] = {0, 0, 0, 0};
        if (!detail::read_floats(v, f, 4, 4, names)) return false;
        out = Rect(f[0], f[1], f[2], f[3]);
        return true;
    }
    static void read(const json& v, Rect& out, LoadContext& ctx) {
        if (!try_read(v, out)) ctx.fail("expected [x, y, width, height]");
    }
    static json write(const Rect& r) { return json::array({r.x, r.y, r.width, r.height}); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static bool try_read(const json& v, std::vector<E>& out) {
        if (!v.is_array()) return false;
        std::vector<E> items(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if constexpr (requires(E & e) { FieldTraits<E>::try_read(v, e); }) {
                if (!FieldTraits<E>::try_read(v[i], items[i])) return false;
            } else {
                return false;
            }
        }
        out = std::move(items);
        return true;
    }
    static void read(const json& v, std::vector<E>& out, LoadContext& ctx) {
        if (!v.is_array()) ctx.fail(std::string("expected a list, found ") + detail::json_kind(v));
        // Sized once before reading so deferred references into the elements
        // stay valid.
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
            FieldTraits<E>::read(v[i], out[i], ctx);
        }
    }
    static json write(const std::vector<E>& items) {
        json out = json::array();
        for (const auto& e : items) out.push_back(FieldTraits<E>::write(e));
        return out;
    }
};

// "@path" names a scene object (in a template, relative to its root; "@/…"
// from the scene root); "@path#Type" a component on it; null clears it.
template <>
struct FieldTraits<Ref<GameObject>> {
    static void read(const json& v, Ref<GameObject>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string() || v.get<std::string>().rfind('@', 0) != 0)
            ctx.fail("expected an object reference \"@path\" or null");
        ctx.defer_reference(v.get<std::string>(),
                            [&out](GameObject* target, Component*) { out.reset(target); });
    }
    static json write(const Ref<GameObject>& r) {
        return r ? json(detail::reference_text(r.get(), nullptr)) : json(nullptr);
    }
};

template <>
struct FieldTraits<Ref<Transform>> {
    static void read(const json& v, Ref<Transform>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string() || v.get<std::string>().rfind('@', 0) != 0)
            ctx.fail("expected an object reference \"@path\" or null");
        ctx.defer_reference(v.get<std::string>(), [&out](GameObject* target, Component*) {
            out.reset(&target->transform());
        });
    }
    static json write(const Ref<Transform>& r) {
        return r ? json(detail::reference_text(&r->game_object(), nullptr)) : json(nullptr);
    }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const json& v, Ref<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out.reset();
            return;
        }
        if (!v.is_string() || v.get<std::string>().rfind('@', 0) != 0)
            ctx.fail("expected a component reference \"@path\" or \"@path#Type\", or null");
        ctx.defer_reference(v.get<std::string>(), [&out](GameObject* target, Component* component) {
            T* found = component ? dynamic_cast<T*>(component) : target->get_component<T>();
            if (!found)
                throw std::invalid_argument("the object has no component of the field's type");
            out.reset(found);
        });
    }
    static json write(const Ref<T>& r) {
        return r ? json(detail::reference_text(&r->game_object(), r.get())) : json(nullptr);
    }
};

// Any other record type must be registered with Registry::add_value.
template <class F, class Enable>
struct FieldTraits {
    static bool try_read(const json& v, F& out) {
        return detail::try_read_value_type(v, &out, typeid(F));
    }
    static void read(const json& v, F& out, LoadContext& ctx) {
        detail::read_value_type(v, &out, typeid(F), ctx);
    }
    static json write(const F& value) { return detail::write_value_type(&value, typeid(F)); }
};

}  // namespace runtime

#include "runtime/Resources.h"

namespace runtime {

// "res:Path/Name" names a resource under the resource folder; null clears it.
template <class T>
struct FieldTraits<Resource<T>> {
    static void read(const json& v, Resource<T>& out, LoadContext& ctx) {
        if (v.is_null()) {
            out = {};
            return;
        }
        if (!v.is_string() || v.get<std::string>().rfind("res:", 0) != 0)
            ctx.fail("expected a resource \"res:Path/Name\" or null");
        std::string path = v.get<std::string>().substr(4);
        if (!ctx.resources) ctx.fail("resources are not available here");
        try {
            out = Resource<T>(path, ctx.resources->load<T>(path));
        } catch (const DataError& e) {
            ctx.fail(std::string("cannot load resource \"") + path + "\": " + e.what());
        }
    }
    static json write(const Resource<T>& r) { return r ? json("res:" + r.path()) : json(nullptr); }
};

}  // namespace runtime
