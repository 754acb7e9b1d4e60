/*
 * Runs each GET on a thread of its own and passes the answer back through the engine's main queue.
 * get() starts the worker and first joins those that have finished, while the destructor joins the
 * rest; mutex_ guards the worker list in both. A callback is queued with a weak reference to
 * alive_, which decides on the main loop whether it still runs.
 */
#include "runtime/services/WebRequests.h"

#include <httplib.h>

#include <cctype>
#include <regex>

#include "runtime/Engine.h"

namespace runtime {

namespace {

WebResponse fetch(const std::string& url) {
    WebResponse response;
    response.url = url;
    static const std::regex form(R"(^(https?://[^/?#]+)([/?].*)?$)");
    std::smatch m;
    if (!std::regex_match(url, m, form)) {
        response.network_error = true;
        response.error = "not an http(s) address";
        return response;
    }
    try {
        httplib::Client client(m[1].str());
        client.set_connection_timeout(5, 0);
        client.set_read_timeout(5, 0);
        client.set_keep_alive(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
        client.enable_server_certificate_verification(true);
#endif
        std::string path = m[2].matched ? m[2].str() : "/";
        // A request path has to start with a slash, so "?x=1" is sent as "/?x=1".
        if (path.front() == '?') path = "/" + path;
        httplib::Result r = client.Get(path);
        // Only a missing answer counts as a network error; a 404 is an answer and keeps its status
        // and body.
        if (!r) {
            response.network_error = true;
            response.error = httplib::to_string(r.error());
            return response;
        }
        response.status = r->status;
        response.body = r->body;
    } catch (const std::exception& e) {
        response.network_error = true;
        response.error = e.what();
    }
    return response;
}

}  // namespace

WebRequests::WebRequests(Engine& engine) : engine_(engine), alive_(std::make_shared<bool>(true)) {}

WebRequests::~WebRequests() {
    std::vector<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        // The list is emptied under the lock but joined outside it, so the mutex is not held
        // during the waits.
        workers.swap(workers_);
    }
    // The main loop outlives the engine's services, so a late answer may
    // still be posted; it finds the service gone and is dropped.
    for (Worker& w : workers) w.thread.join();
}

void WebRequests::get(const std::string& url, Done done) {
    MainLoopQueue& queue = engine_.main_queue();
    std::weak_ptr<bool> alive = alive_;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    // Threads of answered requests are joined here rather than kept.
    std::erase_if(workers_, [](Worker& w) {
        // The flag is the worker's last action, set after posting, so this join hardly blocks the
        // caller.
        if (!w.finished->load()) return false;
        w.thread.join();
        return true;
    });
    std::thread thread([url, done = std::move(done), &queue, alive, finished] {
        WebResponse response = fetch(url);
        queue.post([alive, done, response] {
            if (!alive.expired()) done(response);
        });
        *finished = true;
    });
    workers_.push_back({std::move(thread), finished});
}

std::string WebRequests::encode_query_value(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep isalnum's argument valid and both table indexes within 0 to 15: a space
    // (0x20) becomes "%20", the byte 0xC3 "%C3".
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace runtime
