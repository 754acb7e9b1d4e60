/*
 * Probes a URL from a worker thread and hands each result to the main loop, where the status
 * changes and listeners run. Callers steer the worker through flags and a generation counter
 * guarded by mutex_; each start or stop raises the counter, which makes a probe begun earlier
 * stale. Results travel as queued events that hold the shared state by pointer, so one that runs
 * after the checker is gone still has valid memory. Status and listeners live in that shared
 * state, under a mutex separate from the worker's.
 */
#include "runtime/services/ConnectivityChecker.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <regex>
#include <vector>

#include "runtime/Log.h"

namespace runtime {

const char* to_string(ConnectivityStatus status) {
    switch (status) {
        case ConnectivityStatus::PendingCheck:
            return "PendingCheck";
        case ConnectivityStatus::NoDNSConnection:
            return "NoDNSConnection";
        case ConnectivityStatus::WalledGarden:
            return "WalledGarden";
        case ConnectivityStatus::Connected:
            return "Connected";
    }
    return "PendingCheck";
}

// State that both the checker and its queued events own. The mutex guards the id counter and the
// two lists; the atomics are read without it.
struct ConnectivityChecker::Shared {
    std::mutex mutex;
    std::atomic<ConnectivityStatus> status{ConnectivityStatus::PendingCheck};
    std::atomic<bool> debug{false};
    // The generation of the last result applied on the main loop.
    std::atomic<std::uint64_t> delivered_generation{0};
    ListenerId next_id = 1;
    std::vector<std::pair<ListenerId, Listener>> changed;
    std::vector<std::pair<ListenerId, Listener>> finished;

    // Main thread: apply one result and raise the events.
    void deliver(ConnectivityStatus result, const std::string& detail) {
        if (debug) Log::info(fmt::format("Connectivity check: {} {}", to_string(result), detail));
        // The status is stored before listeners run, so one that calls status() sees the new
        // value. A probe does not yield PendingCheck, so the first result counts as a change.
        bool differs = status.exchange(result) != result;
        std::vector<Listener> to_call_changed, to_call_finished;
        {
            // Copies: a listener may add or remove listeners.
            std::lock_guard lock(mutex);
            if (differs) {
                for (auto& entry : changed) to_call_changed.push_back(entry.second);
            }
            for (auto& entry : finished) to_call_finished.push_back(entry.second);
        }
        for (auto& l : to_call_changed) l(result);
        for (auto& l : to_call_finished) l(result);
    }
};

namespace {

struct Probe {
    ConnectivityStatus status;
    std::string detail;
};

// Makes one blocking GET and sorts the outcome: no response at all is NoDNSConnection, a response
// that fails the test is WalledGarden. An address that does not match the pattern gives
// NoDNSConnection without touching the network.
Probe run_probe(const std::string& url, bool expect_204, const std::string& expected,
                std::chrono::milliseconds timeout) {
    static const std::regex form(R"(^(https?://[^/]+)(/.*)?$)");
    std::smatch m;
    if (!std::regex_match(url, m, form))
        return {ConnectivityStatus::NoDNSConnection, "(no check address set)"};
    httplib::Client client(m[1].str());
    // The client takes seconds and microseconds: 1500 ms becomes 1 s and 500000 us.
    time_t sec = timeout.count() / 1000;
    time_t usec = (timeout.count() % 1000) * 1000;
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_keep_alive(false);
    std::string path = m[2].matched ? m[2].str() : "/";
    httplib::Result r = client.Get(path);
    if (!r)
        return {ConnectivityStatus::NoDNSConnection,
                fmt::format("({}: no answer, {})", url, httplib::to_string(r.error()))};
    bool ok = expect_204 ? (r->status == 204 && r->body.empty())
                         : (r->status == 200 && r->body.find(expected) != std::string::npos);
    return {ok ? ConnectivityStatus::Connected : ConnectivityStatus::WalledGarden,
            fmt::format("({}: HTTP {}, {} bytes)", url, r->status, r->body.size())};
}

}  // namespace

ConnectivityChecker::Settings ConnectivityChecker::for_backend(const std::string& base_url) {
    Settings s;
    std::string base = base_url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    s.default_url = base + "/healthz";
    s.default_expected = "\"status\":\"ok\"";
    s.http204_url = base + "/generate_204";
    return s;
}

ConnectivityChecker::ConnectivityChecker(MainLoopQueue& queue, Settings settings)
    : queue_(queue), settings_(std::move(settings)), shared_(std::make_shared<Shared>()) {
    // Started in the body, once the members the loop uses exist. The worker sleeps until
    // start_check sets running_.
    worker_ = std::thread([this] { worker_loop(); });
}

ConnectivityChecker::~ConnectivityChecker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        // Ends a wait between probes; a probe in flight is not cut short, so the join below can
        // last until it returns or times out.
        ++generation_;
    }
    wake_.notify_all();
    worker_.join();
    // Events still queued may run later; with the lists emptied they update the shared status but
    // call no listener.
    std::lock_guard lock(shared_->mutex);
    shared_->changed.clear();
    shared_->finished.clear();
}

void ConnectivityChecker::use_default_method() {
    std::lock_guard lock(mutex_);
    method_ = Method::Default;
}

void ConnectivityChecker::use_http204_method() {
    std::lock_guard lock(mutex_);
    method_ = Method::Http204;
}

ConnectivityChecker::Method ConnectivityChecker::method() const {
    std::lock_guard lock(mutex_);
    return method_;
}

void ConnectivityChecker::start_check(bool stop_on_success, bool interrupt_active) {
    {
        std::lock_guard lock(mutex_);
        // A running check keeps its old stop_on_success setting too, as nothing below is reached.
        if (running_ && !interrupt_active) return;
        stop_on_success_ = stop_on_success;
        running_ = true;
        // The new number makes the worker drop a probe in flight and leave its delay at once.
        // check_pending compares deliveries with this number.
        asked_generation_ = ++generation_;
    }
    wake_.notify_all();
}

void ConnectivityChecker::stop() {
    {
        std::lock_guard lock(mutex_);
        running_ = false;
        ++generation_;
    }
    wake_.notify_all();
}

bool ConnectivityChecker::checking() const {
    std::lock_guard lock(mutex_);
    return running_;
}

bool ConnectivityChecker::check_pending() const {
    std::lock_guard lock(mutex_);
    // If start_check made generation 3 while 1 was the last delivered, this is true until a result
    // of generation 3 is applied. Later rounds of the same check keep the number, so they do not
    // count as pending.
    return running_ && shared_->delivered_generation.load() < asked_generation_;
}

ConnectivityStatus ConnectivityChecker::status() const {
    return shared_->status.load();
}

ConnectivityChecker::ListenerId ConnectivityChecker::on_status_changed(Listener listener) {
    std::lock_guard lock(shared_->mutex);
    // One counter serves both lists, so an id names a single entry and remove_listener can search
    // both.
    ListenerId id = shared_->next_id++;
    shared_->changed.emplace_back(id, std::move(listener));
    return id;
}

ConnectivityChecker::ListenerId ConnectivityChecker::on_check_finished(Listener listener) {
    std::lock_guard lock(shared_->mutex);
    ListenerId id = shared_->next_id++;
    shared_->finished.emplace_back(id, std::move(listener));
    return id;
}

void ConnectivityChecker::remove_listener(ListenerId id) {
    std::lock_guard lock(shared_->mutex);
    auto drop = [id](const auto& entry) { return entry.first == id; };
    std::erase_if(shared_->changed, drop);
    std::erase_if(shared_->finished, drop);
}

void ConnectivityChecker::set_show_debug(bool show) {
    shared_->debug = show;
}

void ConnectivityChecker::worker_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The predicate also covers a start_check made before the worker first gets here, whose
        // notification would otherwise be lost.
        wake_.wait(lock, [&] { return quit_ || running_; });
        if (quit_) return;
        std::uint64_t generation = generation_;
        bool use_204 = method_ == Method::Http204;
        // Released for the probe, which can take seconds; otherwise start_check, stop and checking
        // would block the main thread for that time. A method change made meanwhile applies from
        // the next probe.
        lock.unlock();
        Probe probe = use_204 ? run_probe(settings_.http204_url, true, "", settings_.timeout)
                              : run_probe(settings_.default_url, false, settings_.default_expected,
                                          settings_.timeout);
        lock.lock();
        if (quit_) return;
        if (generation != generation_) continue;  // restarted or stopped meanwhile
        // Posted with mutex_ still held, so stop or start_check cannot slip in between the
        // staleness test and the post. An event already queued when they are called is still
        // delivered.
        queue_.post([shared = shared_, probe, generation] {
            shared->deliver(probe.status, probe.detail);
            // Set after the listeners have run, and only upwards. If a listener restarts the
            // check, the restart has a higher number and stays pending.
            if (shared->delivered_generation.load() < generation)
                shared->delivered_generation = generation;
        });
        bool success = probe.status == ConnectivityStatus::Connected;
        if (success && stop_on_success_) {
            // The thread itself stays alive: it goes back to the outer wait, and a later
            // start_check wakes it.
            running_ = false;
            continue;
        }
        auto delay = success ? settings_.interval : settings_.retry_interval;
        // Returns early when the generation moves. After stop the loop then sleeps in the outer
        // wait; after a restart it probes at once.
        wake_.wait_for(lock, delay, [&] { return quit_ || generation != generation_; });
    }
}

}  // namespace runtime
