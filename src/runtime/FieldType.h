#pragma once

// How the C++ type of a field appears in scene data, described without the
// JSON library: component headers and describe() functions see only this.
// The conversion from and to JSON lives in FieldTraits.cpp, which reads and
// writes any value from its FieldType.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "runtime/DataError.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "runtime/Resources.h"
#include "runtime/math/Color.h"
#include "runtime/math/Quaternion.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"
#include "runtime/math/Vector3.h"

namespace runtime {

class Component;
using json = nlohmann::json;

/* LOADING CONTEXT */

// Where a value being read from data comes from, for error messages, and the
// references that can only be bound once the whole file is built.
class LoadContext {
  public:
    // Receives the object a reference names and, for "@path#Type", the
    // component of that type on it.
    using Binder = std::function<void(GameObject* target, Component* component)>;

    std::string file;
    std::string object_path;
    std::string field;
    Resources* resources = nullptr;
    // The component (or record) whose field is being read; a later value for
    // the same field replaces references queued for the earlier one.
    const void* owner = nullptr;
    std::string owner_field;

    [[noreturn]] void fail(const std::string& problem) const {
        throw DataError(file, object_path, field, problem);
    }

    // Queues "@path" or "@path#Type" for binding after the build.
    void defer_reference(std::string text, Binder binder);

    struct PendingReference {
        std::string text, file, object_path, field;
        Binder binder;
        const void* owner = nullptr;
        std::string owner_field;
        const void* scope = nullptr;  // the template instance root, for "@relative"
    };
    const void* scope = nullptr;
    void cancel_references(const void* owner, const std::string& owner_field);
    std::vector<PendingReference>& pending_references() { return pending_; }

    // Adds ".name" or "[i]" to the field path while reading a nested value.
    class Scope {
      public:
        Scope(LoadContext& ctx, const std::string& suffix) : ctx_(ctx), saved_(ctx.field) {
            ctx.field += suffix;
        }
        ~Scope() { ctx_.field = saved_; }

      private:
        LoadContext& ctx_;
        std::string saved_;
    };

  private:
    std::vector<PendingReference> pending_;
};

/* FIELD TYPES */

class ValueTypeInfo;

// One C++ type as data knows it. Built once per type (FieldTypeOf<F>::get())
// from plain functions that touch the value; none of them sees JSON.
struct FieldType {
    enum class Kind {
        Bool,
        Integer,
        Real,
        String,
        Vector2,
        Vector3,
        Quaternion,
        Color,
        Rect,
        List,
        ObjectRef,
        TransformRef,
        ComponentRef,
        Resource,
        Record,
        Custom,
    };

    Kind kind = Kind::Custom;
    std::type_index type{typeid(void)};
    // For messages: "int", "float", "string", a record's registered name, ...
    std::string name;
    // A default value, for operation arguments read from data.
    std::shared_ptr<void> (*make)() = nullptr;

    /* Integer, Real: an integer accepts whole numbers in [min, max] */
    double min = 0.0, max = 0.0;
    bool is_signed = true;
    void (*set_number)(void* value, double number) = nullptr;
    double (*get_real)(const void* value) = nullptr;
    std::int64_t (*get_integer)(const void* value) = nullptr;

    /* List: a std::vector of `element` */
    const FieldType* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, std::size_t count) = nullptr;
    void* (*at)(void* list, std::size_t index) = nullptr;

    /* ObjectRef, TransformRef, ComponentRef; reset also clears a Resource.
       bind throws std::invalid_argument when the object lacks the component. */
    void (*bind)(void* ref, GameObject* target, Component* component) = nullptr;
    void (*reset)(void* value) = nullptr;
    const GameObject* (*target)(const void* ref) = nullptr;
    const Component* (*component)(const void* ref) = nullptr;

    /* Resource: load throws DataError */
    void (*load)(void* resource, Resources& resources, const std::string& path) = nullptr;
    const std::string* (*path)(const void* resource) = nullptr;

    /* Record: the fields its describe() lists */
    const ValueTypeInfo* record = nullptr;

    /* Custom: a type with its own form in data (see FieldTraits.h) */
    void (*read)(const FieldType& self, const json& data, void* value, LoadContext& ctx) = nullptr;
    json (*write)(const FieldType& self, const void* value) = nullptr;
    const void* custom = nullptr;  // what read and write need beyond the value
};

// One field of a component or record: its name, its type and where it lives
// in the owner. Enumerations list the values data may give.
struct FieldInfo {
    std::string name;
    std::type_index type{typeid(void)};
    const FieldType* field_type = nullptr;
    std::function<void*(void* owner)> address;
    std::vector<std::int64_t> enumeration;

    // Both in FieldTraits.cpp: the only place that converts field values.
    void read(void* owner, const json& value, LoadContext& ctx) const;
    json write(const void* owner) const;
};

// A record type that appears in data and in messages (not a component).
class ValueTypeInfo {
  public:
    std::string name;
    std::type_index type{typeid(void)};
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view name) const;
};

template <class T>
class ValueTypeBuilder;

// FieldTypeOf<F>::get() describes F. Specialised below for the built-in
// kinds; the primary template is a record describing itself through
//   static constexpr const char* type_name = "Namespace::Name";
//   static void describe(ValueTypeBuilder<F>&);
// A type with its own form in data declares a specialisation whose get() is
// defined next to its FieldTraits (see FieldTraits.h, custom_field_type).
template <class F, class Enable = void>
struct FieldTypeOf;

// How a type with its own form in data is read and written as JSON: declared
// (specialised) beside such a type, defined in FieldTraits.h for the rest.
// Only sources that convert JSON themselves use it.
template <class F, class Enable = void>
struct FieldTraits;

namespace detail {

template <class F>
std::shared_ptr<void> make_default() {
    return std::make_shared<F>();
}

template <class F>
FieldType basic_field_type(FieldType::Kind kind, std::string name) {
    FieldType t;
    t.kind = kind;
    t.type = typeid(F);
    t.name = std::move(name);
    t.make = &make_default<F>;
    return t;
}

template <class F>
const FieldType& plain_field_type(FieldType::Kind kind, const char* name) {
    static const FieldType type = basic_field_type<F>(kind, name);
    return type;
}

// An enumeration is stored as its underlying integer type.
template <class I, bool = std::is_enum_v<I>>
struct integer_storage {
    using type = I;
};
template <class I>
struct integer_storage<I, true> {
    using type = std::underlying_type_t<I>;
};

}  // namespace detail

namespace detail {
// The fields of record type F, from its describe(); built once.
template <class F>
const ValueTypeInfo& record_info_of() {
    static const ValueTypeInfo info = [] {
        ValueTypeInfo i;
        i.name = F::type_name;
        i.type = typeid(F);
        ValueTypeBuilder<F> builder(i);
        F::describe(builder);
        return i;
    }();
    return info;
}
}  // namespace detail

template <class F, class Enable>
struct FieldTypeOf {
    static const FieldType& get() {
        static_assert(!std::is_enum_v<F>,
                      "an enumeration field lists its values: "
                      "field(name, &T::member, {E::A, E::B, ...})");
        static const FieldType type = [] {
            const ValueTypeInfo& info = detail::record_info_of<F>();
            FieldType t = detail::basic_field_type<F>(FieldType::Kind::Record, info.name);
            t.record = &info;
            return t;
        }();
        return type;
    }
};

template <>
struct FieldTypeOf<bool> {
    static const FieldType& get() {
        return detail::plain_field_type<bool>(FieldType::Kind::Bool, "bool");
    }
};
template <>
struct FieldTypeOf<std::string> {
    static const FieldType& get() {
        return detail::plain_field_type<std::string>(FieldType::Kind::String, "string");
    }
};
template <>
struct FieldTypeOf<Vector2> {
    static const FieldType& get() {
        return detail::plain_field_type<Vector2>(FieldType::Kind::Vector2, "Vector2");
    }
};
template <>
struct FieldTypeOf<Vector3> {
    static const FieldType& get() {
        return detail::plain_field_type<Vector3>(FieldType::Kind::Vector3, "Vector3");
    }
};
template <>
struct FieldTypeOf<Quaternion> {
    static const FieldType& get() {
        return detail::plain_field_type<Quaternion>(FieldType::Kind::Quaternion, "rotation");
    }
};
template <>
struct FieldTypeOf<Color> {
    static const FieldType& get() {
        return detail::plain_field_type<Color>(FieldType::Kind::Color, "Color");
    }
};
template <>
struct FieldTypeOf<Rect> {
    static const FieldType& get() {
        return detail::plain_field_type<Rect>(FieldType::Kind::Rect, "Rect");
    }
};

// Whole numbers, and enumerations through their underlying type (a field of
// an enumeration also lists the values it accepts).
template <class I>
struct FieldTypeOf<
    I, std::enable_if_t<(std::is_integral_v<I> && !std::is_same_v<I, bool>) || std::is_enum_v<I>>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            using U = typename detail::integer_storage<I>::type;
            FieldType t = detail::basic_field_type<I>(FieldType::Kind::Integer,
                                                      std::is_enum_v<I> ? "enumeration" : "int");
            t.min = static_cast<double>(std::numeric_limits<U>::min());
            t.max = static_cast<double>(std::numeric_limits<U>::max());
            t.is_signed = std::is_signed_v<U>;
            t.set_number = [](void* v, double d) {
                *static_cast<I*>(v) = static_cast<I>(static_cast<U>(d));
            };
            t.get_integer = [](const void* v) {
                return static_cast<std::int64_t>(static_cast<U>(*static_cast<const I*>(v)));
            };
            return t;
        }();
        return type;
    }
};

template <class R>
struct FieldTypeOf<R, std::enable_if_t<std::is_floating_point_v<R>>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t = detail::basic_field_type<R>(FieldType::Kind::Real, "float");
            t.set_number = [](void* v, double d) { *static_cast<R*>(v) = static_cast<R>(d); };
            t.get_real = [](const void* v) {
                return static_cast<double>(*static_cast<const R*>(v));
            };
            return t;
        }();
        return type;
    }
};

template <class E>
struct FieldTypeOf<std::vector<E>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            static_assert(!std::is_enum_v<E>, "a list of enumeration values is not supported");
            FieldType t = detail::basic_field_type<std::vector<E>>(FieldType::Kind::List, "list");
            t.element = &FieldTypeOf<E>::get();
            t.size = [](const void* l) { return static_cast<const std::vector<E>*>(l)->size(); };
            t.resize = [](void* l, std::size_t n) {
                auto& list = *static_cast<std::vector<E>*>(l);
                list.clear();
                list.resize(n);
            };
            t.at = [](void* l, std::size_t i) -> void* {
                return &(*static_cast<std::vector<E>*>(l))[i];
            };
            return t;
        }();
        return type;
    }
};

// "@path" names a scene object (in a template, relative to its root; "@/…"
// from the scene root); "@path#Type" a component on it; null clears it.
template <>
struct FieldTypeOf<Ref<GameObject>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t =
                detail::basic_field_type<Ref<GameObject>>(FieldType::Kind::ObjectRef, "object");
            t.bind = [](void* r, GameObject* target, Component*) {
                static_cast<Ref<GameObject>*>(r)->reset(target);
            };
            t.reset = [](void* r) { static_cast<Ref<GameObject>*>(r)->reset(); };
            t.target = [](const void* r) -> const GameObject* {
                return static_cast<const Ref<GameObject>*>(r)->get();
            };
            t.component = [](const void*) -> const Component* { return nullptr; };
            return t;
        }();
        return type;
    }
};

template <>
struct FieldTypeOf<Ref<Transform>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t =
                detail::basic_field_type<Ref<Transform>>(FieldType::Kind::TransformRef, "object");
            t.bind = [](void* r, GameObject* target, Component*) {
                static_cast<Ref<Transform>*>(r)->reset(&target->transform());
            };
            t.reset = [](void* r) { static_cast<Ref<Transform>*>(r)->reset(); };
            t.target = [](const void* r) -> const GameObject* {
                const Transform* found = static_cast<const Ref<Transform>*>(r)->get();
                return found ? &found->game_object() : nullptr;
            };
            t.component = [](const void*) -> const Component* { return nullptr; };
            return t;
        }();
        return type;
    }
};

template <class T>
struct FieldTypeOf<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t =
                detail::basic_field_type<Ref<T>>(FieldType::Kind::ComponentRef, "component");
            t.bind = [](void* r, GameObject* target, Component* component) {
                T* found = component ? dynamic_cast<T*>(component) : target->get_component<T>();
                if (!found)
                    throw std::invalid_argument("the object has no component of the field's type");
                static_cast<Ref<T>*>(r)->reset(found);
            };
            t.reset = [](void* r) { static_cast<Ref<T>*>(r)->reset(); };
            t.target = [](const void* r) -> const GameObject* {
                const T* found = static_cast<const Ref<T>*>(r)->get();
                return found ? &found->game_object() : nullptr;
            };
            t.component = [](const void* r) -> const Component* {
                return static_cast<const Ref<T>*>(r)->get();
            };
            return t;
        }();
        return type;
    }
};

// "res:Path/Name" names a resource under the resource folder; null clears it.
template <class T>
struct FieldTypeOf<Resource<T>> {
    static const FieldType& get() {
        static const FieldType type = [] {
            FieldType t =
                detail::basic_field_type<Resource<T>>(FieldType::Kind::Resource, "resource");
            t.load = [](void* r, Resources& resources, const std::string& path) {
                *static_cast<Resource<T>*>(r) = Resource<T>(path, resources.load<T>(path));
            };
            t.reset = [](void* r) { *static_cast<Resource<T>*>(r) = {}; };
            t.path = [](const void* r) -> const std::string* {
                const auto& resource = *static_cast<const Resource<T>*>(r);
                return resource ? &resource.path() : nullptr;
            };
            return t;
        }();
        return type;
    }
};

// Templates carry the JSON of the objects they build, so their fields are
// made in FieldTraits.cpp: headers with Resource<Template> fields need only
// the declaration.
struct Template;
template <>
struct FieldTypeOf<Resource<Template>> {
    static const FieldType& get();
};

template <class T>
class ValueTypeBuilder {
  public:
    explicit ValueTypeBuilder(ValueTypeInfo& info) : info_(info) {}

    template <class F>
    ValueTypeBuilder& field(std::string name, F T::*member) {
        static_assert(!std::is_enum_v<F>,
                      "an enumeration field lists its values: "
                      "field(name, &T::member, {E::A, E::B, ...})");
        add(std::move(name), member, {});
        return *this;
    }

    template <class E>
    requires std::is_enum_v<E> ValueTypeBuilder& field(std::string name, E T::*member,
                                                       std::initializer_list<E> values) {
        std::vector<std::int64_t> allowed;
        for (E e : values) allowed.push_back(static_cast<std::int64_t>(e));
        add(std::move(name), member, std::move(allowed));
        return *this;
    }

  private:
    template <class F>
    void add(std::string name, F T::*member, std::vector<std::int64_t> enumeration) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(F);
        f.field_type = &FieldTypeOf<F>::get();
        f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        f.enumeration = std::move(enumeration);
        info_.fields.push_back(std::move(f));
    }

    ValueTypeInfo& info_;
};

}  // namespace runtime
