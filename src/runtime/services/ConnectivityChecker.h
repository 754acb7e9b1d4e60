#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "runtime/MainLoopQueue.h"

namespace runtime {

enum class ConnectivityStatus {
    PendingCheck = 0,     // no result yet
    NoDNSConnection = 1,  // no answer: the name does not resolve or nothing is reachable
    WalledGarden = 2,     // an answer, but not the expected one (a login portal)
    Connected = 3,
};

const char* to_string(ConnectivityStatus status);

// Is the device online? Real HTTP probes on a background thread; the status
// and the events are delivered on the main loop, in order.
//
// Methods: the HTTP 204 method asks an endpoint that answers 204 with an empty
// body (the backend's /generate_204); the default method asks the backend's
// /healthz and expects its "ok" answer. No answer at all is NoDNSConnection;
// any other answer is WalledGarden.
//
// After a success the checker keeps checking at `interval` unless it was
// started with stop-on-success; after a failure it retries at
// `retry_interval` until it succeeds or is stopped.
class ConnectivityChecker {
  public:
    enum class Method { Default, Http204 };

    struct Settings {
        std::string default_url;       // full address, e.g. http://127.0.0.1:5000/healthz
        std::string default_expected;  // a fragment the default answer must contain
        std::string http204_url;       // e.g. http://127.0.0.1:5000/generate_204
        std::chrono::milliseconds interval{30000};
        std::chrono::milliseconds retry_interval{5000};
        std::chrono::milliseconds timeout{4000};
    };
    // Both methods aimed at a backend's own probes.
    static Settings for_backend(const std::string& base_url);

    using Listener = std::function<void(ConnectivityStatus)>;
    using ListenerId = std::uint64_t;

    ConnectivityChecker(MainLoopQueue& queue, Settings settings);
    ~ConnectivityChecker();
    ConnectivityChecker(const ConnectivityChecker&) = delete;
    ConnectivityChecker& operator=(const ConnectivityChecker&) = delete;

    void use_default_method();
    void use_http204_method();
    Method method() const;

    // Begins checking. With `stop_on_success` false the checker keeps checking
    // after a success; with `interrupt_active` true a running check is
    // restarted, otherwise a running check is left alone.
    void start_check(bool stop_on_success = false, bool interrupt_active = false);
    // Stops checking after the probe in flight (whose result is dropped).
    void stop();
    bool checking() const;
    // A check was started and its first result has not reached the main loop
    // yet (scripts wait for it, as a player waits for the answer).
    bool check_pending() const;

    // The last result, as of the last drained main-loop event.
    ConnectivityStatus status() const;

    // Raised on the main loop when a result changes the status.
    ListenerId on_status_changed(Listener listener);
    // Raised on the main loop after every check.
    ListenerId on_check_finished(Listener listener);
    void remove_listener(ListenerId id);

    // The checker's own log lines, one per check.
    void set_show_debug(bool show);

  private:
    struct Shared;
    void worker_loop();

    MainLoopQueue& queue_;
    Settings settings_;
    std::shared_ptr<Shared> shared_;  // outlives the checker in posted events

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    Method method_ = Method::Default;
    bool running_ = false;
    bool stop_on_success_ = false;
    bool quit_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t asked_generation_ = 0;  // the generation of the last start_check
    std::thread worker_;
};

}  // namespace runtime
