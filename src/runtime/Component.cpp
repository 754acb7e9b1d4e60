/*
 * Carries out the parts of a component that need the engine: switching it on and off with its
 * hooks, running timed routines, and calling operations by name. Names are checked against the
 * registered type first, so that a wrong one is logged with its object, and the timed work then
 * goes to the engine's routine scheduler. The flags created_ and running_ are shared with the
 * engine, which reads them on destruction to decide which closing hooks are due.
 */
#include "runtime/Component.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/RoutineScheduler.h"

namespace runtime {

Component::~Component() = default;

namespace {

// "on MAINCONTROLLER::GAME_MANAGER of "/GameManager"", for messages about
// calls by name.
std::string on(const Component& c, const TypeInfo* type) {
    return "on " + (type ? type->name : std::string("an unregistered component")) + " of \"" +
           c.game_object().path() + "\"";
}

}  // namespace

// Looking up typeid(void) selects the overload without argument. When the name exists only with an
// argument, the log says that instead of calling it unknown.
const OperationOverload* Component::plain_operation(std::string_view operation,
                                                    const char* what) const {
    if (type_) {
        if (const OperationOverload* op = type_->operation(operation, typeid(void))) return op;
    }
    std::string problem =
        type_ && type_->has_operation(operation) ? "it takes an argument" : "no such operation";
    Log::error(std::string(what) + " \"" + std::string(operation) + "\" " + on(*this, type_) +
               ": " + problem);
    return nullptr;
}

// Under an inactive object only the flag changes; no hook runs.
void Component::set_enabled(bool enabled) {
    if (enabled == enabled_ || !alive()) return;
    enabled_ = enabled;
    Engine& e = engine();
    if (enabled) {
        if (!owner_->active_in_hierarchy()) return;
        if (!created_) {
            created_ = true;
            e.call_hook(*this, &Component::onCreate, "onCreate");
        }
        // onCreate may have disabled or destroyed this component or deactivated its object, so
        // everything is checked again. running_ is set before onEnable, so a nested call sees the
        // new state.
        if (!running_ && enabled_ && alive() && owner_->active_in_hierarchy()) {
            running_ = true;
            e.on_component_running(*this, true);
            e.call_hook(*this, &Component::onEnable, "onEnable");
        }
    } else if (running_) {
        // Cleared before the hook, so that disabling again from within onDisable does not run it
        // twice.
        running_ = false;
        e.on_component_running(*this, false);
        e.call_hook(*this, &Component::onDisable, "onDisable");
    }
}

RoutineHandle Component::start_routine(Routine routine) {
    if (!alive() || !owner_->active_in_hierarchy()) {
        Log::warning("Routine not started: \"" + owner_->path() + "\" is inactive");
        return {};
    }
    // Started without a name, so it is stopped through its handle or together with the component's
    // other routines.
    return engine().routines().start(*this, std::move(routine), "");
}

RoutineHandle Component::start_routine(std::string_view name) {
    auto factory = type_ ? type_->routine(name) : nullptr;
    if (!factory) {
        Log::error("Routine \"" + std::string(name) + "\" " + on(*this, type_) +
                   ": no such routine");
        return {};
    }
    if (!alive() || !owner_->active_in_hierarchy()) {
        Log::warning("Routine \"" + std::string(name) + "\" not started: \"" + owner_->path() +
                     "\" is inactive");
        return {};
    }
    // The factory makes a routine bound to this component, and the name goes along so that
    // stop_routine can find it later.
    return engine().routines().start(*this, factory(*this), std::string(name));
}

void Component::stop_routine(RoutineHandle handle) {
    engine().routines().stop(handle);
}

void Component::stop_routine(std::string_view name) {
    if (!type_ || !type_->routine(name)) {
        Log::error("Stopping routine \"" + std::string(name) + "\" " + on(*this, type_) +
                   ": no such routine");
        return;
    }
    engine().routines().stop_named(*this, name);
}

void Component::stop_all_routines() {
    engine().routines().stop_all(*this);
}

void Component::invoke(std::string_view operation, double delay_seconds) {
    if (!plain_operation(operation, "Delayed call of")) return;
    // The rate of -1 marks a single call; invoke_repeating passes a real rate in its place.
    engine().routines().invoke(*this, operation, delay_seconds, -1.0);
}

void Component::invoke_repeating(std::string_view operation, double delay_seconds,
                                 double rate_seconds) {
    if (!plain_operation(operation, "Repeated call of")) return;
    engine().routines().invoke(*this, operation, delay_seconds, rate_seconds);
}

void Component::cancel_invoke(std::string_view operation) {
    if (!plain_operation(operation, "Cancelling calls of")) return;
    engine().routines().cancel_invoke(*this, operation);
}

void Component::cancel_invoke() {
    // With no operation named, the cancelling is not limited to one.
    engine().routines().cancel_invoke(*this, {});
}

bool Component::is_invoking(std::string_view operation) const {
    if (!plain_operation(operation, "Asking for calls of")) return false;
    return engine().routines().is_invoking(*this, operation);
}

bool Component::is_invoking() const {
    return engine().routines().is_invoking(*this, {});
}

// Runs the operation at once, without the scheduler. The argument is null because the chosen
// overload takes none.
bool Component::call(std::string_view operation) {
    const OperationOverload* op = plain_operation(operation, "Call of");
    if (!op) return false;
    op->call(*this, nullptr);
    return true;
}

}  // namespace runtime
