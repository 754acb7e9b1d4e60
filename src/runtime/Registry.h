#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/DataError.h"
#include "runtime/Routine.h"

namespace runtime {

class Component;
class GameObject;
class Resources;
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

/* FIELD VALUES */

// How one C++ field type is read from and written to JSON. Specialised in
// FieldTraits.h for the built-in types; registered value types (records
// such as a damage pack) use their registered fields.
template <class F, class Enable = void>
struct FieldTraits;

struct FieldInfo {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<void(void* owner, const json& value, LoadContext& ctx)> read;
    std::function<json(const void* owner)> write;
};

// A record type that appears in data and in messages (not a component).
class ValueTypeInfo {
  public:
    std::string name;
    std::type_index type{typeid(void)};
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view name) const;
};

/* COMPONENT TYPES */

struct OperationOverload {
    std::type_index argument{typeid(void)};  // typeid(void) when it takes none
    std::function<void(Component&, const void* argument)> call;
    // Reads a constant argument given in data (button bindings).
    std::function<bool(Component&, const json& argument)> call_with_json;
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
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;

    const FieldInfo* field(std::string_view name) const;
    // Own overloads of `name`, then the base type's.
    const OperationOverload* operation(std::string_view name, std::type_index argument) const;
    bool has_operation(std::string_view name) const;
    std::function<Routine(Component&)> routine(std::string_view name) const;
    bool is_a(const TypeInfo& other) const;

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
template <class T>
class ValueTypeBuilder;

// Every component and value type describes itself here once, in one
// function per type. Scene loading, button bindings, delayed calls and
// messages find fields and operations through it.
class Registry {
  public:
    // Registers component type T under `name` and lets T describe itself
    // through `static void describe(TypeBuilder<T>&)`.
    template <class T>
    TypeInfo& add(std::string name);
    template <class T>
    ValueTypeInfo& add_value(std::string name);

    // By full name, or by the name without namespace when that is unique.
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo& get() const;
    const ValueTypeInfo* find_value(std::type_index type) const;
    std::vector<const TypeInfo*> types() const;

    // The registry of the running program (filled once at start-up).
    static Registry& global();

  private:
    TypeInfo& insert(std::unique_ptr<TypeInfo> info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*, StringHash, StringKeyEqual> by_name_;
    std::unordered_multimap<std::string, TypeInfo*, StringHash, StringKeyEqual> by_short_name_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
    std::unordered_map<std::type_index, std::unique_ptr<ValueTypeInfo>> values_;
};

}  // namespace runtime

#include "runtime/FieldTraits.h"

namespace runtime {

namespace detail {
template <class A>
using plain_t = std::remove_cvref_t<A>;
}

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Fields and operations of an already registered base type are inherited.
    template <class B>
    TypeBuilder& base(const Registry& registry) {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = &registry.get<B>();
        return *this;
    }

    template <class F>
    TypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(F);
        f.read = [member](void* owner, const json& value, LoadContext& ctx) {
            FieldTraits<F>::read(value, static_cast<T*>(static_cast<Component*>(owner))->*member,
                                 ctx);
        };
        f.write = [member](const void* owner) {
            return FieldTraits<F>::write(
                static_cast<const T*>(static_cast<const Component*>(owner))->*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A named operation without argument: a button handler, a delayed call
    // target, a message receiver.
    TypeBuilder& operation(std::string name, void (T::*fn)()) {
        OperationOverload o;
        o.argument = typeid(void);
        o.call = [fn](Component& c, const void*) { (static_cast<T&>(c).*fn)(); };
        o.call_with_json = [fn](Component& c, const json& arg) {
            if (!arg.is_null()) return false;
            (static_cast<T&>(c).*fn)();
            return true;
        };
        info_.operations[name].push_back(std::move(o));
        return *this;
    }

    // A named operation with one argument (int, float, string, bool or a
    // registered value type); overloads by argument type may share a name.
    template <class A>
    TypeBuilder& operation(std::string name, void (T::*fn)(A)) {
        using Arg = detail::plain_t<A>;
        OperationOverload o;
        o.argument = typeid(Arg);
        o.call = [fn](Component& c, const void* arg) {
            (static_cast<T&>(c).*fn)(*static_cast<const Arg*>(arg));
        };
        o.call_with_json = [fn](Component& c, const json& arg) {
            Arg value{};
            if (!FieldTraits<Arg>::try_read(arg, value)) return false;
            (static_cast<T&>(c).*fn)(value);
            return true;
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
    TypeInfo& info_;
};

template <class T>
class ValueTypeBuilder {
  public:
    explicit ValueTypeBuilder(ValueTypeInfo& info) : info_(info) {}

    template <class F>
    ValueTypeBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = typeid(F);
        f.read = [member](void* owner, const json& value, LoadContext& ctx) {
            FieldTraits<F>::read(value, static_cast<T*>(owner)->*member, ctx);
        };
        f.write = [member](const void* owner) {
            return FieldTraits<F>::write(static_cast<const T*>(owner)->*member);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

  private:
    ValueTypeInfo& info_;
};

template <class T>
TypeInfo& Registry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from runtime::Component");
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    auto colon = info->name.rfind("::");
    info->short_name = colon == std::string::npos ? info->name : info->name.substr(colon + 2);
    info->type = typeid(T);
    if constexpr (!std::is_abstract_v<T>) {
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    TypeInfo& stored = insert(std::move(info));
    TypeBuilder<T> builder(stored);
    T::describe(builder);
    return stored;
}

template <class T>
ValueTypeInfo& Registry::add_value(std::string name) {
    auto info = std::make_unique<ValueTypeInfo>();
    info->name = std::move(name);
    info->type = typeid(T);
    ValueTypeInfo& stored = *info;
    values_[typeid(T)] = std::move(info);
    ValueTypeBuilder<T> builder(stored);
    T::describe(builder);
    return stored;
}

template <class T>
const TypeInfo& Registry::get() const {
    const TypeInfo* info = find(std::type_index(typeid(T)));
    if (!info)
        throw std::logic_error(std::string("component type not registered: ") + typeid(T).name());
    return *info;
}

}  // namespace runtime
