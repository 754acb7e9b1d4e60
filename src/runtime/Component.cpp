#include "runtime/Component.h"

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/RoutineScheduler.h"

namespace runtime {

Component::~Component() = default;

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
        if (!running_ && enabled_ && alive() && owner_->active_in_hierarchy()) {
            running_ = true;
            e.on_component_running(*this, true);
            e.call_hook(*this, &Component::onEnable, "onEnable");
        }
    } else if (running_) {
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
    return engine().routines().start(*this, std::move(routine), "");
}

RoutineHandle Component::start_routine(std::string_view name) {
    auto factory = type_ ? type_->routine(name) : nullptr;
    if (!factory) {
        Log::error("Routine \"" + std::string(name) + "\" is not a routine of " +
                   (type_ ? type_->name : std::string("this component")));
        return {};
    }
    if (!alive() || !owner_->active_in_hierarchy()) {
        Log::warning("Routine \"" + std::string(name) + "\" not started: \"" + owner_->path() +
                     "\" is inactive");
        return {};
    }
    return engine().routines().start(*this, factory(*this), std::string(name));
}

void Component::stop_routine(RoutineHandle handle) {
    engine().routines().stop(handle);
}

void Component::stop_routine(std::string_view name) {
    engine().routines().stop_named(*this, name);
}

void Component::stop_all_routines() {
    engine().routines().stop_all(*this);
}

void Component::invoke(std::string_view operation, double delay_seconds) {
    engine().routines().invoke(*this, operation, delay_seconds, -1.0);
}

void Component::invoke_repeating(std::string_view operation, double delay_seconds,
                                 double rate_seconds) {
    engine().routines().invoke(*this, operation, delay_seconds, rate_seconds);
}

void Component::cancel_invoke(std::string_view operation) {
    engine().routines().cancel_invoke(*this, operation);
}

void Component::cancel_invoke() {
    engine().routines().cancel_invoke(*this, {});
}

bool Component::is_invoking(std::string_view operation) const {
    return engine().routines().is_invoking(*this, operation);
}

bool Component::is_invoking() const {
    return engine().routines().is_invoking(*this, {});
}

bool Component::call(std::string_view operation) {
    const OperationOverload* op = type_ ? type_->operation(operation, typeid(void)) : nullptr;
    if (!op) return false;
    op->call(*this, nullptr);
    return true;
}

}  // namespace runtime
