#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace runtime {

class Component;

// What a suspended routine waits for.
enum class WaitKind {
    None,         // runnable (just started or resumed)
    Seconds,      // scaled game time
    RealSeconds,  // unscaled time
    NextFrame,
    Until,       // predicate becomes true
    FixedStep,   // after the next physics step
    EndOfFrame,  // after drawing
};

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double seconds = 0.0;  // duration as asked; the scheduler turns it into a deadline
    std::function<bool()> predicate;
};

class RoutineScheduler;

// Shared by a routine and the sub-routines it awaits: which frame to resume
// next and what it waits for.
struct RoutineState {
    std::coroutine_handle<> current;
    RoutineWait wait;
    double deadline = 0.0;
    std::uint64_t suspended_frame = 0;
    bool waiting_registered = false;
};

// A timed routine: a C++20 coroutine started on a component with
// start_routine(). It runs until its first wait at once, then the runtime
// resumes it when the wait is over. It stops when it returns, when stopped by
// handle, or when its owner is destroyed or its object deactivated.
class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                auto& p = h.promise();
                if (p.continuation) {
                    if (p.state) p.state->current = p.continuation;
                    return p.continuation;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a sub-routine: it starts at once and the caller continues
    // when it has finished.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
        auto& sub = handle_.promise();
        sub.state = caller.promise().state;
        sub.continuation = caller;
        if (sub.state) sub.state->current = handle_;
        return handle_;
    }
    void await_resume() {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

  private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
        RoutineState* state = h.promise().state;
        if (!state) return;
        state->current = h;
        state->wait = std::move(wait);
        state->waiting_registered = false;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/* WAITS */
inline detail::WaitAwaiter wait_seconds(double seconds) {
    return {{WaitKind::Seconds, seconds, {}}};
}
inline detail::WaitAwaiter wait_seconds_realtime(double seconds) {
    return {{WaitKind::RealSeconds, seconds, {}}};
}
inline detail::WaitAwaiter next_frame() {
    return {{WaitKind::NextFrame, 0.0, {}}};
}
inline detail::WaitAwaiter wait_until(std::function<bool()> predicate) {
    return {{WaitKind::Until, 0.0, std::move(predicate)}};
}
inline detail::WaitAwaiter wait_while(std::function<bool()> predicate) {
    return {{WaitKind::Until, 0.0, [p = std::move(predicate)] { return !p(); }}};
}
inline detail::WaitAwaiter wait_fixed_step() {
    return {{WaitKind::FixedStep, 0.0, {}}};
}
inline detail::WaitAwaiter wait_end_of_frame() {
    return {{WaitKind::EndOfFrame, 0.0, {}}};
}

// Identifies a started routine; stop_routine() with it stops that routine.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace runtime
