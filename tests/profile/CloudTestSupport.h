#pragma once

// A game engine on a real backend service over loopback, optionally behind a
// faulty link, for the cloud manager's and the battle results' tests.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/GameTypes.h"
#include "backend/ServiceHarness.h"
#include "profile/CloudManager.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/services/Application.h"
#include "runtime/services/BackendWait.h"
#include "runtime/services/OnlineServices.h"

namespace cloud_test {

// Stands between the game and the service. Per path prefix it can delay the
// answer, answer an HTTP error without asking the service, or answer the
// error after the service has done the work (the client then believes it
// failed). stop() closes it, as a service that went away.
class FaultyBackend {
  public:
    struct Fault {
        std::string path_prefix;  // "/v1/currency/add"
        std::chrono::milliseconds delay{0};
        int status = 0;              // 0: the service's own answer
        bool after_forward = false;  // the service does the work, then the error is answered
    };

    explicit FaultyBackend(const std::string& upstream) : upstream_(upstream) {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            handle(req, res);
        };
        server_.Get(R"(.*)", handler);
        server_.Post(R"(.*)", handler);
        server_.set_keep_alive_timeout(1);  // stop() waits for idle connections
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FaultyBackend() { stop(); }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void set_fault(Fault f) {
        std::lock_guard lock(mutex_);
        faults_[f.path_prefix] = f;
    }
    void clear_faults() {
        std::lock_guard lock(mutex_);
        faults_.clear();
    }
    // Requests that reached the service, by path prefix.
    int forwarded(const std::string& prefix) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [path, count] : forwarded_)
            if (path.rfind(prefix, 0) == 0) n += count;
        return n;
    }
    void stop() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }

  private:
    void handle(const httplib::Request& req, httplib::Response& res) {
        Fault fault;
        {
            std::unique_lock lock(mutex_);
            for (const auto& [prefix, f] : faults_)
                if (req.path.rfind(prefix, 0) == 0) fault = f;
            if (fault.delay.count() > 0)
                wake_.wait_for(lock, fault.delay, [this] { return stopping_; });
            if (stopping_) {
                res.status = 503;
                return;
            }
        }
        if (fault.status && !fault.after_forward) {
            res.status = fault.status;
            res.set_content(R"({"code":"InternalError","message":"injected fault"})",
                            "application/json");
            return;
        }
        httplib::Client c(upstream_);
        c.set_read_timeout(30, 0);
        httplib::Headers h;
        for (const char* name : {"X-Title-Id", "Authorization"})
            if (req.has_header(name)) h.emplace(name, req.get_header_value(name));
        auto r = req.method == "GET" ? c.Get(req.path, h)
                                     : c.Post(req.path, h, req.body, "application/json");
        {
            std::lock_guard lock(mutex_);
            ++forwarded_[req.path];
        }
        if (!r) {
            res.status = 502;
            return;
        }
        if (fault.status) {
            res.status = fault.status;
            res.set_content(R"({"code":"InternalError","message":"injected fault"})",
                            "application/json");
            return;
        }
        res.status = r->status;
        res.set_content(r->body, "application/json");
    }

    std::string upstream_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::string, Fault> faults_;
    std::map<std::string, int> forwarded_;
};

// An engine whose online services talk to a fresh service (through a
// FaultyBackend when `faulty` is set), with its data folder in the scratch
// assets.
class CloudGameTest : public rt_test::RuntimeTest {
  protected:
    CloudGameTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        setenv("SKYDUEL_DATA_DIR", assets.root().c_str(), 1);
        service =
            std::make_unique<backend_test::ServiceHarness>(backend_test::ServiceHarness::Config{});
    }
    void TearDown() override {
        engine.reset();
        link.reset();
        service.reset();
        runtime::OnlineServices::set_embedded_backend(nullptr);
        MAINCONTROLLER::CloudManager::fbinit = false;
        unsetenv("SKYDUEL_DATA_DIR");
    }
    // Starts the game on `scenes` (the first is loaded) with the stored keys given.
    runtime::Engine& play(const std::vector<std::string>& scenes, bool faulty = false,
                          const std::function<void(runtime::KeyValueStore&)>& stored = {}) {
        if (faulty) link = std::make_unique<FaultyBackend>(service->base_url());
        std::string url = faulty ? link->url() : service->base_url();
        runtime::OnlineServices::set_embedded_backend([url] { return url; });
        assets.scenes(scenes);
        start_game(stored);
        engine->load_scene_now(scenes.front());
        engine->step(kStep);
        return *engine;
    }
    MAINCONTROLLER::CloudManager& cloud() { return *MAINCONTROLLER::CloudManager::CM; }
    // Lets every request in flight, and those their answers send, be answered
    // and applied; then one more frame.
    void settle() {
        runtime::wait_for_backend(*engine, {});
        engine->step(kStep);
    }
    // Frames until `done` holds (30 s of wall time at most).
    bool run_until(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            engine->step(kStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // A session of the device's own account, straight to the service.
    std::string device_ticket() {
        return service->guest(runtime::Application::load_or_create_device_id(assets.root()));
    }
    std::map<std::string, int> service_statistics(const std::string& ticket) {
        std::map<std::string, int> out;
        const backend_test::Reply reply = service->get("/v1/statistics", ticket);
        for (const auto& s : reply.json.at("statistics"))
            out[s.at("name").get<std::string>()] = s.at("value").get<int>();
        return out;
    }
    int backend_events(const std::string& route) const {
        int n = 0;
        for (const auto& e : engine->events().recorded_of_type("backend"))
            if (e.value("route", "") == route) ++n;
        return n;
    }

    static constexpr float kStep = 0.02f;
    std::unique_ptr<backend_test::ServiceHarness> service;
    std::unique_ptr<FaultyBackend> link;
};

}  // namespace cloud_test
