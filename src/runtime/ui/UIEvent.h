#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <typeindex>
#include <utility>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace runtime {

// One handler bound in scene data: a named operation of a component, called
// with the constant argument given in data, or else with the event's own
// value when the operation takes it, or else with nothing.
//   {"target": "@/GameManager#MAINCONTROLLER::GAME_MANAGER", "operation": "shootminigun"}
//   {"target": "@/GameManager", "operation": "SwitchPause", "argument": "main"}
// Without "#Type" the first component of the object that has the operation
// is taken.
struct HandlerBinding {
    Ref<Component> target;
    std::string operation;
    std::shared_ptr<const json> argument;  // null: none
};

namespace detail {
// Calls one binding; logs and returns false when its target is gone or no
// overload fits. `value` is the event's value of type `value_type` (or null).
bool call_binding(const HandlerBinding& binding, std::type_index value_type, const void* value);
void report_handler_failure(const std::string& what, const std::exception& e);

template <class T>
const void* address_of(const T& value) {
    return &value;
}

template <class... A>
std::type_index event_value_type() {
    if constexpr (sizeof...(A) == 0) {
        return typeid(void);
    } else {
        return typeid(std::tuple_element_t<0, std::tuple<A...>>);
    }
}

// In scene data an event is the list of its bound handlers; `bindings`
// reaches them in an event of type `event_type`.
FieldType event_field_type(std::type_index event_type, std::type_index value_type,
                           std::vector<HandlerBinding>& (*bindings)(void* event),
                           std::shared_ptr<void> (*make)());
}  // namespace detail

// The handlers of an interface event (a button's click, a slider's value
// change): bindings from scene data plus functions added in code. UIEvent<>
// carries no value; UIEvent<float> passes the new value.
template <class... A>
class UIEvent {
    static_assert(sizeof...(A) <= 1, "an interface event carries at most one value");

  public:
    using Listener = std::function<void(const A&...)>;
    using ListenerId = std::uint64_t;

    ListenerId add_listener(Listener fn) {
        listeners_.emplace_back(++last_id_, std::move(fn));
        return last_id_;
    }
    void remove_listener(ListenerId id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    // Every handler goes: those added in code and those bound in data.
    void remove_all_listeners() {
        listeners_.clear();
        bindings_.clear();
    }
    // The event then has exactly this one handler.
    ListenerId replace_listeners(Listener fn) {
        remove_all_listeners();
        return add_listener(std::move(fn));
    }
    void add_binding(HandlerBinding binding) { bindings_.push_back(std::move(binding)); }

    std::size_t handler_count() const { return bindings_.size() + listeners_.size(); }
    bool empty() const { return handler_count() == 0; }
    std::vector<HandlerBinding>& bindings() { return bindings_; }
    const std::vector<HandlerBinding>& bindings() const { return bindings_; }

    // Bound handlers first, in data order, then the added ones in order. A
    // handler may change the handlers; this call runs the ones there were
    // when it began. A failing handler is logged and the others still run.
    void invoke(const A&... value) const {
        auto bindings = bindings_;
        auto listeners = listeners_;
        for (const auto& b : bindings) {
            try {
                if constexpr (sizeof...(A) == 0) {
                    detail::call_binding(b, typeid(void), nullptr);
                } else {
                    detail::call_binding(b, detail::event_value_type<A...>(),
                                         detail::address_of(value...));
                }
            } catch (const std::exception& e) {
                detail::report_handler_failure(b.operation, e);
            }
        }
        for (const auto& [id, fn] : listeners) {
            try {
                fn(value...);
            } catch (const std::exception& e) {
                detail::report_handler_failure("a handler added in code", e);
            }
        }
    }

  private:
    std::vector<HandlerBinding> bindings_;
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId last_id_ = 0;
};

template <class... A>
struct FieldTypeOf<UIEvent<A...>> {
    static const FieldType& get() {
        static const FieldType type = detail::event_field_type(
            typeid(UIEvent<A...>), detail::event_value_type<A...>(),
            [](void* e) -> std::vector<HandlerBinding>& {
                return static_cast<UIEvent<A...>*>(e)->bindings();
            },
            &detail::make_default<UIEvent<A...>>);
        return type;
    }
};

}  // namespace runtime
