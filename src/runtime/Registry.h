#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/FieldType.h"
#include "runtime/Routine.h"

namespace runtime {

class Component;

/* COMPONENT TYPES */

struct OperationOverload {
    std::type_index argument{typeid(void)};    // typeid(void) when it takes none
    const FieldType* argument_type = nullptr;  // null when it takes none
    std::function<void(Component&, const void* argument)> call;
    // Reads a constant argument given in data (button bindings, script calls)
    // and calls; false when the value does not fit the argument. In
    // FieldTraits.cpp.
    bool call_with_json(Component& component, const json& argument) const;
};

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using StringKeyEqual = std::equal_to<>;

class TypeInfo {
  public:
    std::string name;        // with namespace: "MAINCONTROLLER::GAME_MANAGER"
    std::string short_name;  // "GAME_MANAGER"
    std::type_index type{typeid(void)};
    // The type it builds on, linked by the registry as soon as both are
    // registered, in any order.
    std::type_index base_type{typeid(void)};
    std::string base_name;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;

    const FieldInfo* field(std::string_view name) const;
    // Own overloads of `name`, then the base type's.
    const OperationOverload* operation(std::string_view name, std::type_index argument) const;
    bool has_operation(std::string_view name) const;
    std::function<Routine(Component&)> routine(std::string_view name) const;
    bool is_a(const TypeInfo& other) const;
    // Throws std::logic_error when a type it builds on was never registered.
    void require_bases() const;

    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, std::vector<OperationOverload>, StringHash, StringKeyEqual>
        operations;
    std::unordered_map<std::string, std::function<Routine(Component&)>, StringHash, StringKeyEqual>
        routines;
    // Checks of the data as a whole (a list that needs three entries, a
    // field that must be set), run once the file holding the component is
    // built and its references bound. A check fails through ctx.fail() with
    // ctx.field set to the faulty field; the load then fails naming it.
    std::vector<std::function<void(const Component&, LoadContext& ctx)>> checks;
};

template <class T>
class TypeBuilder;

// Every component and value type describes itself once, in one function per
// type, and carries its name in data beside it:
//   static constexpr const char* type_name = "Armament::ObjectPool";
//   static void describe(TypeBuilder<ObjectPool>& t);
// Scene loading, button bindings, delayed calls and messages find fields and
// operations through a registry. Types may be added in any order; a program
// fills one registry at start-up, a test may make its own.
class Registry {
  public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Registers component type T under T::type_name and lets it describe
    // itself through `static void describe(TypeBuilder<T>&)`. Throws
    // std::logic_error for a name registered twice.
    template <class T>
    TypeInfo& add();
    // Registers a record type under T::type_name (its fields come from
    // `static void describe(ValueTypeBuilder<T>&)`).
    template <class T>
    const ValueTypeInfo& add_value();

    // By full name, or by the name without namespace when that is unique.
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    // Throws std::logic_error when T is not registered.
    const TypeInfo& get(std::type_index type) const;
    template <class T>
    const TypeInfo& get() const {
        return get(std::type_index(typeid(T)));
    }
    const ValueTypeInfo* find_value(std::type_index type) const;
    std::vector<const TypeInfo*> types() const;

    // The registry of the running program: main() fills it once before any
    // engine starts; engines use it unless their options name another.
    static Registry& program();

  private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*, StringHash, StringKeyEqual> by_name_;
    std::unordered_multimap<std::string, TypeInfo*, StringHash, StringKeyEqual> by_short_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
    std::unordered_map<std::type_index, const ValueTypeInfo*> values_;
    std::unordered_map<std::string, const ValueTypeInfo*> value_names_;
};

namespace detail {
template <class A>
using plain_t = std::remove_cvref_t<A>;
}

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Fields and operations of the base type are inherited. The base may be
    // registered before or after T.
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        info_.base_type = typeid(B);
        info_.base_name = B::type_name;
        return *this;
    }

    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        static_assert(!std::is_enum_v<F>,
                      "an enumeration field lists its values: "
                      "field(name, &T::member, {E::A, E::B, ...})");
        add_field(std::move(name), member, {});
        return *this;
    }

    // A field of an enumeration: data gives one of `values` (as a number).
    template <class E>
    requires std::is_enum_v<E> TypeBuilder& field(std::string name, E T::*member,
                                                  std::initializer_list<E> values) {
        std::vector<std::int64_t> allowed;
        for (E e : values) allowed.push_back(static_cast<std::int64_t>(e));
        add_field(std::move(name), member, std::move(allowed));
        return *this;
    }

    // A named operation without argument: a button handler, a delayed call
    // target, a message receiver.
    TypeBuilder& operation(std::string name, void (T::*fn)()) {
        OperationOverload o;
        o.argument = typeid(void);
        o.call = [fn](Component& c, const void*) { (static_cast<T&>(c).*fn)(); };
        info_.operations[name].push_back(std::move(o));
        return *this;
    }

    // A named operation with one argument (int, float, string, bool or a
    // registered value type); overloads by argument type may share a name.
    template <class A>
    TypeBuilder& operation(std::string name, void (T::*fn)(A)) {
        using Arg = detail::plain_t<A>;
        static_assert(!std::is_enum_v<Arg>, "an operation takes no enumeration argument");
        OperationOverload o;
        o.argument = typeid(Arg);
        o.argument_type = &FieldTypeOf<Arg>::get();
        o.call = [fn](Component& c, const void* arg) {
            (static_cast<T&>(c).*fn)(*static_cast<const Arg*>(arg));
        };
        info_.operations[name].push_back(std::move(o));
        return *this;
    }

    // A routine that can be started by name.
    TypeBuilder& routine(std::string name, Routine (T::*fn)()) {
        info_.routines[std::move(name)] = [fn](Component& c) { return (static_cast<T&>(c).*fn)(); };
        return *this;
    }

    // A check of the loaded data (see TypeInfo::checks); `fn` is called as
    // fn(const T&, LoadContext&).
    template <class Fn>
    TypeBuilder& check(Fn fn) {
        info_.checks.push_back(
            [fn](const Component& c, LoadContext& ctx) { fn(static_cast<const T&>(c), ctx); });
        return *this;
    }

    TypeInfo& info() { return info_; }

  private:
    template <class F>
    void add_field(std::string name, F T::*member, std::vector<std::int64_t> enumeration) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(F);
        f.field_type = &FieldTypeOf<F>::get();
        f.address = [member](void* owner) -> void* {
            return &(static_cast<T*>(static_cast<Component*>(owner))->*member);
        };
        f.enumeration = std::move(enumeration);
        info_.fields.push_back(std::move(f));
    }

    TypeInfo& info_;
};

template <class T>
TypeInfo& Registry::add() {
    static_assert(std::is_base_of_v<Component, T>, "components derive from runtime::Component");
    auto info = std::make_unique<TypeInfo>();
    info->name = T::type_name;
    auto colon = info->name.rfind("::");
    info->short_name = colon == std::string::npos ? info->name : info->name.substr(colon + 2);
    info->type = typeid(T);
    if constexpr (!std::is_abstract_v<T>) {
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    TypeBuilder<T> builder(*info);
    T::describe(builder);
    return insert(std::move(info));
}

template <class T>
const ValueTypeInfo& Registry::add_value() {
    const FieldType& type = FieldTypeOf<T>::get();
    if (type.kind != FieldType::Kind::Record && type.kind != FieldType::Kind::Custom)
        throw std::logic_error("not a record type: " + type.name);
    const ValueTypeInfo* info = type.record;
    if (!info) throw std::logic_error("a record with its own data form lists no fields");
    if (value_names_.count(info->name))
        throw std::logic_error("value type registered twice: " + info->name);
    values_[typeid(T)] = info;
    value_names_[info->name] = info;
    return *info;
}

}  // namespace runtime
