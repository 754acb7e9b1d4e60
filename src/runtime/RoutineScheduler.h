#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Routine.h"

namespace runtime {

class Component;
class Engine;

// Runs the timed routines and the delayed / repeated calls of every
// component, at the points of the frame the engine asks for.
class RoutineScheduler {
  public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();

    /* ROUTINES */
    // Runs the routine until its first wait, then keeps it until it ends.
    RoutineHandle start(Component& owner, Routine routine, std::string name);
    void stop(RoutineHandle handle);
    void stop_named(const Component& owner, std::string_view name);
    void stop_all(const Component& owner);
    bool is_running(RoutineHandle handle) const;
    std::size_t routine_count() const;

    // Resumes routines whose wait is over. The frame phase covers seconds,
    // next frame and predicates; the other phases their own kind.
    enum class Phase { Frame, FixedStep, EndOfFrame };
    void resume_due(Phase phase);
    // Called by the engine after each physics step.
    void note_fixed_step() { ++fixed_steps_; }

    /* DELAYED AND REPEATED CALLS */
    void invoke(Component& owner, std::string_view operation, double delay, double rate);
    // An empty name cancels every call of the owner.
    void cancel_invoke(const Component& owner, std::string_view operation);
    bool is_invoking(const Component& owner, std::string_view operation) const;
    void run_due_invokes();

  private:
    struct Entry;
    struct Invocation;
    void run(Entry& entry);
    bool due(const Entry& entry, Phase phase) const;
    void finish(Entry& entry);
    void compact();

    Engine& engine_;
    std::uint64_t next_id_ = 1;
    std::uint64_t fixed_steps_ = 0;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Invocation>> invocations_;
    bool invoking_ = false;
    bool resuming_ = false;
};

}  // namespace runtime
