/*
 * Keeps started coroutines and delayed calls in two lists and advances those that are due when the
 * engine asks. start() runs a routine to its first wait; later resume_due() asks due() about it
 * and hands it to run(), which resumes the frame and notes when it suspended. User code may add to
 * or cancel from a list while it is being walked, so the walks go by index, cancelling then just
 * sets a flag, and removal waits until the walk is over. Owners are raw pointers paired with a
 * life token, which is tested before a waiting routine or call is advanced.
 */
#include "runtime/RoutineScheduler.h"

#include <algorithm>

#include "runtime/Component.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"

namespace runtime {

namespace {
// Frame steps are floats: five steps of 0.02 s must reach a 0.1 s deadline.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

// Held by unique_ptr so that its address survives growth of entries_: start() and resume_due()
// keep a reference while the routine runs, and that routine may start others.
struct RoutineScheduler::Entry {
    std::uint64_t id = 0;
    const Component* owner = nullptr;
    std::weak_ptr<const bool> owner_life;
    std::string name;
    Routine::Handle root;
    // The promises point at this state. The destructor body destroys the frames before the members
    // go, so the state outlives them.
    std::unique_ptr<RoutineState> state;
    std::uint64_t suspended_fixed_step = 0;
    // Set while the frame executes. compact() spares such an entry, as a routine that stops itself
    // would otherwise destroy the frame it is running in.
    bool running = false;
    bool stopped = false;
    bool finished = false;

    ~Entry() {
        // Destroying the root frame destroys the sub-routines it awaits.
        if (root) root.destroy();
    }
};

struct RoutineScheduler::Invocation {
    const Component* owner = nullptr;
    std::weak_ptr<const bool> owner_life;
    std::string operation;
    double next_time = 0.0;
    // Seconds between repeats; zero or less makes the call happen once.
    double rate = -1.0;
    bool cancelled = false;
};

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}
RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine, std::string name) {
    if (!routine.valid()) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = next_id_++;
    entry->owner = &owner;
    entry->owner_life = owner.life_token();
    entry->name = std::move(name);
    // Ownership of the frame moves to the entry. The state must be linked to the promise before
    // run(), since a wait reached without a state records nothing.
    entry->root = routine.release();
    entry->state = std::make_unique<RoutineState>();
    entry->state->current = entry->root;
    entry->root.promise().state = entry->state.get();
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    RoutineHandle handle{e.id};
    run(e);
    return handle;
}

// Resumes the current frame of the chain, then works out when the new wait ends. The wait is
// cleared first, so a suspension that records none counts as WaitKind::None and resumes in a later
// frame. With time at 12.0, wait_seconds(0.5) gives a deadline of 12.5.
void RoutineScheduler::run(Entry& e) {
    RoutineState& s = *e.state;
    s.wait = {};
    e.running = true;
    s.current.resume();
    e.running = false;
    const Time::State& t = engine_.time_state();
    s.suspended_frame = t.frame_count;
    e.suspended_fixed_step = fixed_steps_;
    if (s.wait.kind == WaitKind::Seconds) s.deadline = t.time + s.wait.seconds;
    if (s.wait.kind == WaitKind::RealSeconds) s.deadline = t.unscaled_time + s.wait.seconds;
    if (e.root.done()) finish(e);
    if (e.stopped) e.finished = true;
}

// An exception in an awaited sub-routine is rethrown in its caller, so an error in the root's
// promise is one that no routine in the chain caught. It is logged here and goes no further.
void RoutineScheduler::finish(Entry& e) {
    e.finished = true;
    if (auto error = e.root.promise().error) {
        std::string where = e.owner_life.expired()
                                ? std::string("a destroyed component")
                                : e.owner->type().name + " on " + e.owner->game_object().path();
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            Log::error("Exception in routine " + (e.name.empty() ? std::string("") : e.name + " ") +
                       "of " + where + ": " + ex.what());
        } catch (...) {
            Log::error("Exception in routine of " + where);
        }
    }
}

bool RoutineScheduler::due(const Entry& e, Phase phase) const {
    const RoutineState& s = *e.state;
    const Time::State& t = engine_.time_state();
    switch (s.wait.kind) {
        case WaitKind::FixedStep:
            // Steps are compared by count: a routine suspended at step 7 is due once the count
            // reaches 8.
            return phase == Phase::FixedStep && fixed_steps_ > e.suspended_fixed_step;
        case WaitKind::EndOfFrame:
            return phase == Phase::EndOfFrame;
        default:
            break;
    }
    // Frame waits never resume in the frame they began.
    if (phase != Phase::Frame || s.suspended_frame >= t.frame_count) return false;
    switch (s.wait.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return t.time + kTimeTolerance >= s.deadline;
        case WaitKind::RealSeconds:
            return t.unscaled_time + kTimeTolerance >= s.deadline;
        case WaitKind::Until:
            return !s.wait.predicate || s.wait.predicate();
        default:
            return false;
    }
}

void RoutineScheduler::resume_due(Phase phase) {
    // Routines started while this loop runs are appended and wait their turn.
    std::size_t count = entries_.size();
    resuming_ = true;
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = *entries_[i];
        if (e.finished || e.stopped) continue;
        if (e.owner_life.expired()) {
            e.finished = true;
            continue;
        }
        bool ready = false;
        // A wait predicate is user code and may throw; that ends its own routine and lets the pass
        // go on to the others.
        try {
            ready = due(e, phase);
        } catch (const std::exception& ex) {
            Log::error(std::string("Exception in a routine's wait condition: ") + ex.what());
            e.finished = true;
            continue;
        }
        if (ready) run(e);
    }
    resuming_ = false;
    compact();
}

void RoutineScheduler::compact() {
    // Entries are only removed outside the resume loop, which walks them by index.
    if (resuming_) return;
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        return (e->finished || e->stopped) && !e->running;
    });
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& e : entries_) {
        if (e->id == handle.id) e->stopped = true;
    }
    compact();
}

void RoutineScheduler::stop_named(const Component& owner, std::string_view name) {
    for (auto& e : entries_) {
        if (e->owner == &owner && e->name == name) e->stopped = true;
    }
    compact();
}

void RoutineScheduler::stop_all(const Component& owner) {
    bool any = false;
    for (auto& e : entries_) {
        if (e->owner == &owner) {
            e->stopped = true;
            any = true;
        }
    }
    if (any) compact();
}

bool RoutineScheduler::is_running(RoutineHandle handle) const {
    for (const auto& e : entries_) {
        if (e->id == handle.id) return !e->finished && !e->stopped;
    }
    return false;
}

std::size_t RoutineScheduler::routine_count() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const auto& e) { return !e->finished && !e->stopped; });
}

void RoutineScheduler::invoke(Component& owner, std::string_view operation, double delay,
                              double rate) {
    if (!owner.type().operation(operation, typeid(void))) {
        Log::error("Trying to invoke " + owner.type().name + "." + std::string(operation) +
                   ", which is not an operation without argument");
        return;
    }
    auto inv = std::make_unique<Invocation>();
    inv->owner = &owner;
    inv->owner_life = owner.life_token();
    inv->operation = std::string(operation);
    // A negative delay counts as zero. Even then the call waits for run_due_invokes(), and one
    // added during that walk lies past its count and waits for the next.
    inv->next_time = engine_.time_state().time + std::max(0.0, delay);
    inv->rate = rate;
    invocations_.push_back(std::move(inv));
}

void RoutineScheduler::cancel_invoke(const Component& owner, std::string_view operation) {
    for (auto& inv : invocations_) {
        if (inv->owner == &owner && (operation.empty() || inv->operation == operation))
            inv->cancelled = true;
    }
    // run_due_invokes() holds a pointer to an invocation while it walks, so during the walk the
    // flag is enough and the erase is left to its end.
    if (!invoking_) {
        std::erase_if(invocations_, [](const auto& inv) { return inv->cancelled; });
    }
}

bool RoutineScheduler::is_invoking(const Component& owner, std::string_view operation) const {
    for (const auto& inv : invocations_) {
        if (!inv->cancelled && !inv->owner_life.expired() && inv->owner == &owner &&
            (operation.empty() || inv->operation == operation))
            return true;
    }
    return false;
}

void RoutineScheduler::run_due_invokes() {
    const double now = engine_.time_state().time;
    invoking_ = true;
    std::size_t count = invocations_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Invocation* inv = invocations_[i].get();
        if (inv->cancelled) continue;
        if (inv->owner_life.expired()) {
            inv->cancelled = true;
            continue;
        }
        if (now + kTimeTolerance < inv->next_time) continue;
        // Rescheduling comes before the call, so a single call no longer counts as invoking while
        // its operation runs. Missed repeats are made up one per pass: with next time 1.0, rate
        // 0.5 and now 2.2, it calls once and moves to 1.5, which is due again in the next pass.
        if (inv->rate > 0.0) {
            inv->next_time += inv->rate;
        } else {
            inv->cancelled = true;
        }
        auto* owner = const_cast<Component*>(inv->owner);
        std::string operation = inv->operation;  // the call may cancel and erase
        const OperationOverload* op = owner->type().operation(operation, typeid(void));
        if (!op) continue;
        try {
            op->call(*owner, nullptr);
        } catch (const std::exception& ex) {
            Log::error("Exception in " + owner->type().name + "." + operation + " on " +
                       owner->game_object().path() + ": " + ex.what());
        }
    }
    invoking_ = false;
    std::erase_if(invocations_, [](const auto& inv) { return inv->cancelled; });
}

}  // namespace runtime
