/*
 * Connects handlers listed in scene data to component operations. read_bindings parses the list
 * and queues each target reference; once that is resolved, the component is chosen and checked for
 * an overload that can take the constant or the event's value. When the event fires,
 * UIEvent::invoke passes each binding to call_binding, which looks up the overload anew and calls
 * it. event_field_type wraps reading and writing in a field type, so that events of any value type
 * share this code.
 */
#include "runtime/ui/UIEvent.h"

#include <cstdint>
#include <map>
#include <mutex>

#include "runtime/Component.h"
#include "runtime/FieldTraits.h"
#include "runtime/GameObject.h"

namespace runtime {

namespace detail {

namespace {

const json& argument_of(const HandlerBinding& b) {
    // One shared null lets a missing argument and a JSON null be treated alike, and keeps the
    // returned reference valid.
    static const json none;
    return b.argument ? *b.argument : none;
}

bool is_integer_type(std::type_index t) {
    static const std::type_index kinds[] = {
        typeid(int),         typeid(unsigned),           typeid(long),  typeid(unsigned long),
        typeid(long long),   typeid(unsigned long long), typeid(short), typeid(unsigned short),
        typeid(std::int8_t), typeid(std::uint8_t)};
    for (const auto& k : kinds)
        if (k == t) return true;
    return false;
}

// Whether a constant from data can be handed to an overload taking `t`.
bool fits(std::type_index t, const json& v) {
    if (t == typeid(void)) return v.is_null();
    if (t == typeid(bool)) return v.is_boolean();
    // A whole number fits a floating-point overload too, but not the reverse: 3 suits both float
    // and int, 2.5 only float or double.
    if (t == typeid(float) || t == typeid(double)) return v.is_number();
    if (is_integer_type(t)) return v.is_number_integer() || v.is_number_unsigned();
    if (t == typeid(std::string)) return v.is_string();
    return v.is_object();  // a registered record
}

const std::vector<OperationOverload>* overloads(const TypeInfo& type, const std::string& name,
                                                const TypeInfo** owner) {
    // Goes from the component's own type up through its bases and stops at the nearest one that
    // has the name.
    for (const TypeInfo* t = &type; t; t = t->base) {
        auto it = t->operations.find(name);
        if (it != t->operations.end()) {
            if (owner) *owner = t;
            return &it->second;
        }
    }
    return nullptr;
}

// Whether some overload of the operation can be called for this binding.
bool callable(const TypeInfo& type, const HandlerBinding& b, std::type_index value_type) {
    // Unlike overloads(), this goes on past the first type with the name, so a derived operation
    // does not hide a base overload that fits.
    for (const TypeInfo* t = &type; t; t = t->base) {
        auto it = t->operations.find(b.operation);
        if (it == t->operations.end()) continue;
        for (const auto& o : it->second) {
            if (argument_of(b).is_null()) {
                // Without a constant, an overload must take nothing or exactly the event's value
                // type, the two cases call_binding tries.
                if (o.argument == typeid(void) || o.argument == value_type) return true;
            } else if (fits(o.argument, argument_of(b))) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void report_handler_failure(const std::string& what, const std::exception& e) {
    Log::error("Exception in interface handler " + what + ": " + e.what());
}

bool call_binding(const HandlerBinding& b, std::type_index value_type, const void* value) {
    Component* c = b.target.get();
    // The target can be destroyed after loading; the handler is then skipped with a warning and
    // the event's other handlers still run.
    if (!c) {
        Log::warning("Interface handler " + b.operation + " skipped: its target is gone");
        return false;
    }
    const TypeInfo& type = c->type();
    const json& argument = argument_of(b);
    if (!argument.is_null()) {
        for (const TypeInfo* t = &type; t; t = t->base) {
            auto it = t->operations.find(b.operation);
            if (it == t->operations.end()) continue;
            for (const auto& o : it->second) {
                // The first overload that accepts the constant wins, those of derived types before
                // those of their bases; a refusal moves on to the next.
                if (o.call_with_json(*c, argument)) return true;
            }
        }
    } else {
        // The event's own value is preferred: if a slider's handler has both a float overload and
        // one without arguments, the float one is called with the new value.
        if (value_type != typeid(void)) {
            if (const OperationOverload* o = type.operation(b.operation, value_type)) {
                o->call(*c, value);
                return true;
            }
        }
        if (const OperationOverload* o = type.operation(b.operation, typeid(void))) {
            o->call(*c, nullptr);
            return true;
        }
    }
    Log::error("Interface handler " + type.name + "." + b.operation + " takes no argument " +
               (argument.is_null() ? std::string("of the event's kind") : argument.dump()));
    return false;
}

// Checks and stores each entry now, but leaves its target to a deferred step. The checks rely on
// ctx.fail not returning, since the iterators they test are dereferenced afterwards.
void read_bindings(const json& v, std::vector<HandlerBinding>& out, LoadContext& ctx,
                   std::type_index value_type) {
    if (!v.is_array()) ctx.fail(std::string("expected a list of handlers, found ") + json_kind(v));
    // Sized before any reference is queued: the binders keep element addresses.
    out.clear();
    out.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        LoadContext::Scope scope(ctx, "[" + std::to_string(i) + "]");
        const json& h = v[i];
        if (!h.is_object())
            ctx.fail("a handler is {\"target\": \"@path#Type\", \"operation\": \"Name\"}");
        for (auto it = h.begin(); it != h.end(); ++it) {
            if (it.key() != "target" && it.key() != "operation" && it.key() != "argument")
                ctx.fail("a handler has no key \"" + it.key() + "\"");
        }
        auto target = h.find("target");
        auto operation = h.find("operation");
        if (target == h.end() || !target->is_string() ||
            target->get<std::string>().rfind('@', 0) != 0)
            ctx.fail("a handler needs a \"target\" reference \"@path\" or \"@path#Type\"");
        if (operation == h.end() || !operation->is_string() ||
            operation->get<std::string>().empty())
            ctx.fail("a handler needs the name of its \"operation\"");
        HandlerBinding& b = out[i];
        b.operation = operation->get<std::string>();
        // A null argument counts as none. The constant is held by shared pointer, so the copies
        // invoke makes of the bindings share it.
        if (auto a = h.find("argument"); a != h.end() && !a->is_null())
            b.argument = std::make_shared<const json>(*a);
        // Runs when the reference is resolved and reads the operation and argument through b, so
        // the list must not be resized or destroyed before then.
        ctx.defer_reference(
            target->get<std::string>(), [&b, value_type](GameObject* object, Component* component) {
                if (!component) {
                    for (const auto& c : object->components()) {
                        // Only the name is compared here: the first living component that has the
                        // operation is taken, and if its overloads do not fit, the check below
                        // fails without trying later components.
                        if (c->alive() && c->type().has_operation(b.operation)) {
                            component = c.get();
                            break;
                        }
                    }
                    if (!component)
                        throw std::invalid_argument(
                            "no component of the object has an operation \"" + b.operation + "\"");
                }
                const TypeInfo& type = component->type();
                if (!overloads(type, b.operation, nullptr))
                    throw std::invalid_argument(type.name + " has no operation \"" + b.operation +
                                                "\"");
                // Reports an unusable binding while the reference is resolved, not when the event
                // first fires.
                if (!callable(type, b, value_type))
                    throw std::invalid_argument(
                        type.name + "." + b.operation + " cannot be called with " +
                        (b.argument ? b.argument->dump() : std::string("no argument")));
                b.target.reset(component);
            });
    }
}

// Uses the keys read_bindings accepts. A target that is gone becomes null, and a missing argument
// is left out.
json write_bindings(const std::vector<HandlerBinding>& bindings) {
    json out = json::array();
    for (const auto& b : bindings) {
        json h = {
            {"target", b.target ? json(reference_text(&b.target->game_object(), b.target.get()))
                                : json(nullptr)},
            {"operation", b.operation}};
        if (b.argument) h["argument"] = *b.argument;
        out.push_back(std::move(h));
    }
    return out;
}

namespace {

// What an event's field type needs beyond the event: its value type and how
// to reach its handlers.
struct EventAccess {
    std::type_index value_type;
    // Reaches the handlers through an untyped pointer, which must point to an event of the type
    // this entry was registered for.
    std::vector<HandlerBinding>& (*bindings)(void* event);
};

}  // namespace

FieldType event_field_type(std::type_index event_type, std::type_index value_type,
                           std::vector<HandlerBinding>& (*bindings)(void* event),
                           std::shared_ptr<void> (*make)()) {
    static std::mutex mutex;
    static std::map<std::type_index, EventAccess> accesses;
    const EventAccess* access = nullptr;
    {
        std::lock_guard lock(mutex);
        // The field type keeps this pointer after the lock is released. That holds because map
        // entries do not move when others are added and none is erased here; a repeated event type
        // reuses its first entry.
        access = &accesses.try_emplace(event_type, EventAccess{value_type, bindings}).first->second;
    }
    FieldType t;
    t.kind = FieldType::Kind::Custom;
    t.type = event_type;
    t.name = "handlers";
    t.make = make;
    t.custom = access;
    // Captures nothing: the value type and the way to the handlers come from self.custom.
    t.read = [](const FieldType& self, const json& v, void* event, LoadContext& ctx) {
        const auto& a = *static_cast<const EventAccess*>(self.custom);
        read_bindings(v, a.bindings(event), ctx, a.value_type);
    };
    t.write = [](const FieldType& self, const void* event) {
        const auto& a = *static_cast<const EventAccess*>(self.custom);
        // The accessor takes a mutable pointer, hence the cast; write_bindings only reads the
        // list.
        return write_bindings(a.bindings(const_cast<void*>(event)));
    };
    return t;
}

}  // namespace detail

}  // namespace runtime
