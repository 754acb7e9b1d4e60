#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace runtime {

class Engine;

// How a web GET request ended: no answer at all (`network_error`, with the
// error's text), or an HTTP answer with its status and body.
struct WebResponse {
    std::string url;
    bool network_error = false;
    std::string error;
    int status = 0;
    std::string body;
};

// Web GET requests for the game's diagnostics (an engine service,
// engine.service<WebRequests>()): each request runs on its own thread with
// connection and read time-outs, and its callback runs on the main loop.
// Requests still in flight when the service goes are waited for, and their
// callbacks are dropped.
class WebRequests {
  public:
    explicit WebRequests(Engine& engine);
    ~WebRequests();
    WebRequests(const WebRequests&) = delete;
    WebRequests& operator=(const WebRequests&) = delete;

    using Done = std::function<void(const WebResponse&)>;
    // `url`: "http://host[:port]/path?query" or "https://...".
    void get(const std::string& url, Done done);

    // Percent-encodes `text` as one query value (RFC 3986 unreserved kept).
    static std::string encode_query_value(const std::string& text);

  private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    Engine& engine_;
    std::shared_ptr<bool> alive_;  // callbacks run only while the service is there
    std::mutex mutex_;
    std::vector<Worker> workers_;
};

}  // namespace runtime
