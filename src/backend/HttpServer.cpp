/*
 * Runs a libmicrohttpd daemon that reads requests on its event loop and hands complete ones to the
 * application, either at once or on a worker thread. For each request on_request is called
 * repeatedly: first with the headers, then with pieces of the body, then to queue the answer. A
 * request given to a worker has its connection suspended until the worker has stored the answer
 * and resumed it. A watchdog thread shuts down sockets whose request takes too long to arrive.
 * Stopping follows a strict order, because the daemon must not end while a connection is
 * suspended.
 */
#include "backend/HttpServer.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <unordered_set>

#include "backend/ServiceLog.h"

namespace backend {

namespace {

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time neither cuts off requests nor extends
// them. The value means something only when compared with another from this function.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
        .count();
}

// Header names compare without case, so "content-length" finds "Content-Length". The size test
// also keeps std::equal from reading past b.
bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Strips spaces and tabs at both ends: for " ab " begin is 1 and end is 2, so 2 characters are
// kept. A string of blanks alone gives "".
std::string trim(std::string_view s) {
    auto begin = s.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return "";
    auto end = s.find_last_not_of(" \t");
    return std::string(s.substr(begin, end - begin + 1));
}

// The clock of one connection for the slow-request timeout. `deadline_ms` is
// 0 while no request is being received (the application is answering, or
// the answer is going out).
struct ConnectionClock {
    MHD_socket fd = MHD_INVALID_SOCKET;
    // Atomic because the event loop sets it without holding clocks_mutex while the watchdog reads
    // it.
    std::atomic<std::int64_t> deadline_ms{0};
};

// One request in flight: what was read, and the answer once it is known.
struct RequestState {
    // Lives here rather than on a stack, since it must survive several callbacks and the trip to a
    // worker. It is freed in on_completed.
    HttpRequest request;
    HttpResponse response;
    // Owned by the connection, not the request, since one connection may carry several requests in
    // turn.
    ConnectionClock* clock = nullptr;
    int refused = 0;            // a status the server answers itself, before routing
    bool answered = false;      // `response` holds the answer
    bool suspended = false;     // a worker is answering
    std::size_t discarded = 0;  // body bytes read past the limit and dropped
};

// The most of an oversized body read (and dropped) before the answer: a
// client that sends a little too much gets its 413, a flood a closed
// connection.
constexpr std::size_t kMaxDiscardedBytes = 8 << 20;

// A fixed set of threads taking tasks from one queue in the order they arrived. mutex_ guards the
// queue and the finishing flag; tasks run without it.
class WorkerPool {
  public:
    // A setting of 0 still gives one thread, as otherwise queued requests would wait forever.
    explicit WorkerPool(std::size_t threads) {
        for (std::size_t i = 0; i < std::max<std::size_t>(1, threads); ++i)
            threads_.emplace_back([this] { run(); });
    }
    ~WorkerPool() { finish(); }

    // False once the pool is finishing: the caller answers itself.
    bool submit(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            // Tested under the same lock that finish takes, so a task is either queued before the
            // flag is set, and then run, or refused.
            if (finishing_) return false;
            tasks_.push_back(std::move(task));
        }
        ready_.notify_one();
        return true;
    }

    // Runs every task already queued, then stops the threads.
    void finish() {
        {
            // Setting the flag under the lock keeps a worker from missing it between testing its
            // condition and going to sleep.
            std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        ready_.notify_all();
        // Joined without the lock, which the workers need to drain the queue. A task must not call
        // finish, since a thread cannot join itself.
        for (auto& t : threads_)
            if (t.joinable()) t.join();
        // Leaves nothing to join, so the destructor can call finish again after an explicit call.
        threads_.clear();
    }

  private:
    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return finishing_ || !tasks_.empty(); });
                // Waking with an empty queue means the pool is finishing. While tasks remain the
                // loop goes on, which is how queued work is completed before the thread ends.
                if (tasks_.empty()) return;
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // An exception leaving the task would end the process, so tasks must catch their own.
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> tasks_;
    bool finishing_ = false;
    std::vector<std::thread> threads_;
};

// Gives the peer's address in normalised form, so it compares equal to the entries in trusted. It
// is "" when the address is unavailable or of a family other than IPv4 and IPv6.
std::string peer_address(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    if (!info || !info->client_addr) return "";
    char text[INET6_ADDRSTRLEN] = {};
    const sockaddr* sa = info->client_addr;
    if (sa->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(sa)->sin_addr, text, sizeof text);
    } else if (sa->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(sa)->sin6_addr, text,
                  sizeof text);
    }
    return HttpServer::normalise_address(text);
}

}  // namespace

// Returns the first match when a header is repeated. A missing header and an empty one both give
// "".
std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (same_name(key, name)) return value;
    return "";
}

// Parses the address and prints it again, so different spellings of one address become the same
// string. Anything that is not a plain address, such as a host name or one with a port, gives "".
std::string HttpServer::normalise_address(std::string_view text) {
    std::string s = trim(text);
    in_addr v4{};
    in6_addr v6{};
    char out[INET6_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET, s.c_str(), &v4) == 1) {
        inet_ntop(AF_INET, &v4, out, sizeof out);
        return out;
    }
    if (inet_pton(AF_INET6, s.c_str(), &v6) == 1) {
        // A socket serving both families reports IPv4 peers in IPv6 form. The last 4 of the 16
        // bytes are the IPv4 address, so such a peer matches a proxy configured by its IPv4
        // address.
        if (IN6_IS_ADDR_V4MAPPED(&v6)) {
            std::memcpy(&v4, &v6.s6_addr[12], 4);
            inet_ntop(AF_INET, &v4, out, sizeof out);
        } else {
            inet_ntop(AF_INET6, &v6, out, sizeof out);
        }
        return out;
    }
    return "";
}

struct HttpServer::Impl {
    Settings settings;
    Application& app;
    // Null while the server is not running; start and stop both test it to see whether there is
    // anything to do.
    MHD_Daemon* daemon = nullptr;
    std::unique_ptr<WorkerPool> workers;
    std::unordered_set<std::string> trusted;
    // Set by the thread that calls stop and read on the event loop, hence atomic.
    std::atomic<bool> stopping{false};

    // Guards the set and the lifetime of the clocks in it. The watchdog takes it while holding
    // watchdog_mutex, so code holding this one must not wait for the other.
    std::mutex clocks_mutex;
    std::unordered_set<ConnectionClock*> clocks;
    std::thread watchdog;
    std::mutex watchdog_mutex;
    std::condition_variable watchdog_wake;
    bool watchdog_stop = false;

    // Drawn once per server object, so that ids from different runs are unlikely to coincide
    // although the counter starts at 1 each time.
    std::uint32_t id_tag = std::random_device{}();
    std::atomic<std::uint64_t> next_id{1};

    Impl(Settings s, Application& a) : settings(std::move(s)), app(a) {
        for (const auto& p : settings.trusted_proxies) {
            std::string n = normalise_address(p);
            // Entries that do not parse as addresses are dropped, so a proxy given by host name is
            // not trusted.
            if (!n.empty()) trusted.insert(n);
        }
    }

    std::int64_t request_deadline() const {
        // Widened to 64 bits before the multiplication, so a large timeout cannot overflow an int.
        return now_ms() + std::int64_t{settings.limits.request_timeout_seconds} * 1000;
    }

    // The rightmost address in X-Forwarded-For that is not one of our
    // proxies; only a trusted proxy's header is believed.
    std::string client_address(const std::string& peer, const std::string& forwarded) const {
        // A direct client could write anything into the header, so it is ignored unless the peer
        // itself is a trusted proxy.
        if (forwarded.empty() || !trusted.count(peer)) return peer;
        std::string client = peer;
        std::string_view rest = forwarded;
        // Reads from the right, since each proxy appends the address it saw. With P and Q trusted,
        // peer P and the header "X, C, Q", it passes Q, stops at C and returns C; X is what the
        // client claimed and is not read.
        while (!rest.empty()) {
            auto comma = rest.rfind(',');
            std::string_view entry =
                comma == std::string_view::npos ? rest : rest.substr(comma + 1);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
            std::string address = normalise_address(entry);
            if (address.empty()) break;  // not an address: believe no further
            client = address;
            if (!trusted.count(address)) break;
        }
        return client;
    }

    static MHD_Result queue(MHD_Connection* connection, const HttpResponse& r,
                            const std::string& request_id) {
        // The body is copied, so the answer can still be sent after the request's state is gone.
        MHD_Response* response = MHD_create_response_from_buffer(
            r.body.size(), const_cast<char*>(r.body.data()), MHD_RESPMEM_MUST_COPY);
        // Returning MHD_NO makes the library close the connection.
        if (!response) return MHD_NO;
        if (!r.content_type.empty())
            MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, r.content_type.c_str());
        if (!request_id.empty())
            MHD_add_response_header(response, "X-Request-Id", request_id.c_str());
        MHD_Result ok = MHD_queue_response(connection, static_cast<unsigned>(r.status), response);
        // Drops our own reference; a queued response keeps one until it has been sent.
        MHD_destroy_response(response);
        return ok;
    }

    // For moments when the library accepts an answer: right after the headers, or once the body is
    // complete. In the middle of a body the answer has to be stored and queued later.
    MHD_Result refuse_now(MHD_Connection* connection, RequestState& state, int status) {
        state.refused = status;
        app.refuse(state.request, status, state.response);
        state.answered = true;
        return queue(connection, state.response, state.request.request_id);
    }

    // First call for a request: the request line and headers are in.
    MHD_Result begin(MHD_Connection* connection, const char* url, const char* method,
                     RequestState& state) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        // The clock was attached by on_connection when the connection opened.
        state.clock = info ? static_cast<ConnectionClock*>(info->socket_context) : nullptr;

        HttpRequest& req = state.request;
        req.method = method ? method : "";
        req.path = url ? url : "";
        // Routes are matched on the path alone.
        if (auto q = req.path.find('?'); q != std::string::npos) req.path.resize(q);
        // The tag and the counter take 8 hex digits each, so the first request's id ends in
        // 00000001. The counter is cut to 32 bits and repeats after 4294967296 requests.
        req.request_id =
            fmt::format("{:08x}{:08x}", id_tag, static_cast<std::uint32_t>(next_id.fetch_add(1)));
        std::size_t header_bytes = req.method.size() + req.path.size();
        struct Collected {
            std::vector<std::pair<std::string, std::string>>* headers;
        } collected{&req.headers};
        MHD_get_connection_values(
            connection, MHD_HEADER_KIND,
            [](void* cls, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
                static_cast<Collected*>(cls)->headers->emplace_back(key ? key : "",
                                                                    value ? value : "");
                return MHD_YES;
            },
            &collected);
        std::size_t count = req.headers.size();
        // The 4 stands for the colon, the space and the line end: "Host" with a one-letter value
        // counts as 4 + 1 + 4 = 9 bytes.
        for (const auto& [k, v] : req.headers) header_bytes += k.size() + v.size() + 4;

        std::string peer = peer_address(connection);
        // Filled in before the checks below, because a refusal also logs the request's id and
        // client address.
        req.client_address = client_address(peer, req.header("X-Forwarded-For"));

        if (stopping) return refuse_now(connection, state, 503);
        if (count > settings.limits.max_headers || header_bytes > settings.limits.max_header_bytes)
            return refuse_now(connection, state, 431);
        // With no length given, the body is either absent or chunked, and the limit is applied as
        // its pieces arrive.
        std::string length = req.header("Content-Length");
        if (!length.empty()) {
            char* end = nullptr;
            errno = 0;
            unsigned long long n = std::strtoull(length.c_str(), &end, 10);
            // Trailing text and overflow are refused as well as a length over the limit. strtoull
            // turns "-1" into the largest unsigned value, which fails the comparison too.
            if (errno != 0 || *end != '\0' || n > settings.limits.max_body_bytes)
                return refuse_now(connection, state, 413);
            // n is within the limit here, so the client's number cannot cause an oversized
            // allocation.
            req.body.reserve(static_cast<std::size_t>(n));
        }
        return MHD_YES;
    }

    MHD_Result on_request(MHD_Connection* connection, const char* url, const char* method,
                          const char* upload_data, std::size_t* upload_data_size, void** req_cls) {
        auto* state = static_cast<RequestState*>(*req_cls);
        // A null pointer marks the first call for a request. The state stored now comes back on
        // each later call for it.
        if (!state) {
            state = new RequestState;
            *req_cls = state;
            return begin(connection, url, method, *state);
        }
        // A non-zero size means a piece of the body. Setting it to 0 tells the library that the
        // whole piece was consumed.
        if (*upload_data_size != 0) {
            if (state->answered) {
                // Refused already: the rest is read and dropped, so that the
                // answer can follow, up to a bound; past it the connection closes.
                state->discarded += *upload_data_size;
                *upload_data_size = 0;
                // The bound is 8 << 20, or 8388608 bytes: exactly that many may be dropped, and
                // one more ends the connection.
                return state->discarded > kMaxDiscardedBytes ? MHD_NO : MHD_YES;
            }
            // Compared before appending, so the stored body stays within the limit: with a limit
            // of 1000 and 900 bytes held, a piece of 200 is refused.
            if (state->request.body.size() + *upload_data_size > settings.limits.max_body_bytes) {
                // A chunked body has no length up front: it stops at the limit.
                state->discarded = *upload_data_size;
                *upload_data_size = 0;
                // clear alone would keep the capacity; the memory is given back while the rest of
                // the body is still being read.
                state->request.body.clear();
                state->request.body.shrink_to_fit();
                state->refused = 413;
                app.refuse(state->request, 413, state->response);
                state->answered = true;
                // The answer is only stored, as the library takes none during an upload. The call
                // after the last piece queues it.
                return MHD_YES;
            }
            state->request.body.append(upload_data, *upload_data_size);
            *upload_data_size = 0;
            return MHD_YES;
        }
        // The whole request is in (or a worker has answered it).
        if (state->clock) state->clock->deadline_ms = 0;
        // Reached for a body refused midway and for a request a worker has finished, since
        // resuming the connection brings it back here.
        if (state->answered) return queue(connection, state->response, state->request.request_id);
        if (stopping) return refuse_now(connection, *state, 503);
        if (app.answers_at_once(state->request)) {
            app.handle(state->request, state->response);
            state->answered = true;
            return queue(connection, state->response, state->request.request_id);
        }
        // Suspended before the task is queued: a fast worker could otherwise resume the connection
        // before it was suspended, and it would then stay suspended for good.
        MHD_suspend_connection(connection);
        state->suspended = true;
        // The task may hold the raw pointers because a suspended connection is not completed, so
        // neither is freed before the resume.
        bool queued = workers->submit([this, connection, state] {
            try {
                app.handle(state->request, state->response);
            } catch (...) {
                // Built without the application, which has just failed. It also keeps the
                // exception from leaving the worker thread.
                state->response = HttpResponse{
                    500, R"({"code":"InternalError","message":"the service failed to answer"})",
                    "application/json"};
            }
            // Stored before the resume, after which the event loop may read the state or free it.
            // Nothing here may touch state after that call.
            state->answered = true;
            MHD_resume_connection(connection);
        });
        // The pool began finishing after the stopping check above. The task will not run, so the
        // resume it would have made is done here; each suspend needs exactly one.
        if (!queued) {
            app.refuse(state->request, 503, state->response);
            state->answered = true;
            MHD_resume_connection(connection);
        }
        return MHD_YES;
    }

    void on_completed(void** req_cls) {
        delete static_cast<RequestState*>(*req_cls);
        *req_cls = nullptr;
    }

    void on_connection(MHD_Connection* connection, void** socket_context,
                       MHD_ConnectionNotificationCode code) {
        if (code == MHD_CONNECTION_NOTIFY_STARTED) {
            // Owned by the connection's socket context and deleted in the branch for its closing.
            auto* clock = new ConnectionClock;
            const MHD_ConnectionInfo* info =
                MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
            if (info) clock->fd = info->connect_fd;
            // The first deadline starts with the connection, so a client that connects and sends
            // nothing is cut off as well.
            clock->deadline_ms = request_deadline();
            std::lock_guard lock(clocks_mutex);
            clocks.insert(clock);
            *socket_context = clock;
        } else {
            auto* clock = static_cast<ConnectionClock*>(*socket_context);
            if (!clock) return;
            // Removed before MHD closes the socket: the watchdog never touches
            // a descriptor number that a new connection may reuse.
            std::lock_guard lock(clocks_mutex);
            clocks.erase(clock);
            delete clock;
            *socket_context = nullptr;
        }
    }

    // Ends connections whose request has taken longer than the limit; a
    // shutdown makes MHD see the end of the stream and close it.
    void run_watchdog() {
        // Held except during the wait, so watchdog_stop is read under its lock.
        std::unique_lock wake_lock(watchdog_mutex);
        while (!watchdog_stop) {
            // Wakes at least every 250 ms, so a connection may outlast its deadline by about that
            // long.
            watchdog_wake.wait_for(wake_lock, std::chrono::milliseconds(250));
            std::int64_t now = now_ms();
            std::lock_guard lock(clocks_mutex);
            for (ConnectionClock* c : clocks) {
                std::int64_t deadline = c->deadline_ms.load();
                if (deadline != 0 && now > deadline && c->fd != MHD_INVALID_SOCKET) {
                    // Cleared so that the socket is shut down once and not again on each later
                    // round.
                    c->deadline_ms = 0;
                    ::shutdown(c->fd, SHUT_RDWR);
                }
            }
        }
    }

    // A request has been answered: the clock for the next one on this
    // connection starts.
    void restart_clock(MHD_Connection* connection) {
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
        // Without this, the deadline left at 0 by the last request would let the next one on the
        // connection arrive as slowly as it liked.
        if (info && info->socket_context)
            static_cast<ConnectionClock*>(info->socket_context)->deadline_ms = request_deadline();
    }
};

namespace {

// The library takes plain functions, so these handlers get the Impl back from the cls pointer that
// start registers. The Impl must therefore outlive the daemon.
MHD_Result access_handler(void* cls, MHD_Connection* connection, const char* url,
                          const char* method, const char*, const char* upload_data,
                          std::size_t* upload_data_size, void** req_cls) {
    return static_cast<HttpServer::Impl*>(cls)->on_request(connection, url, method, upload_data,
                                                           upload_data_size, req_cls);
}

void completed_handler(void* cls, MHD_Connection* connection, void** req_cls,
                       MHD_RequestTerminationCode) {
    auto* impl = static_cast<HttpServer::Impl*>(cls);
    // Frees the request's state first; the clock belongs to the connection and is still there for
    // the next call.
    impl->on_completed(req_cls);
    impl->restart_clock(connection);
}

void connection_handler(void* cls, MHD_Connection* connection, void** socket_context,
                        MHD_ConnectionNotificationCode code) {
    static_cast<HttpServer::Impl*>(cls)->on_connection(connection, socket_context, code);
}

void log_handler(void*, const char* format, va_list ap) {
    char line[512];
    // Limits the message to 511 characters and a terminator; longer ones are cut.
    std::vsnprintf(line, sizeof line, format, ap);
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    ServiceLog::debug("http: " + text);
}

}  // namespace

HttpServer::HttpServer(Settings settings, Application& application)
    : impl_(std::make_unique<Impl>(std::move(settings), application)) {}

// stop returns at once if the server is not running, so this also suits a server never started or
// already stopped.
HttpServer::~HttpServer() {
    stop();
}

// Returns the port actually bound, which with a configured port of 0 is the one the system chose.
// Calling it while running changes nothing and returns the same port.
int HttpServer::start() {
    Impl& d = *impl_;
    if (d.daemon) return MHD_get_daemon_info(d.daemon, MHD_DAEMON_INFO_BIND_PORT)->port;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    std::string port_text = std::to_string(d.settings.port);
    if (int rc = getaddrinfo(d.settings.host.c_str(), port_text.c_str(), &hints, &found); rc != 0)
        throw std::runtime_error(
            fmt::format("cannot listen on {}: {}", d.settings.host, gai_strerror(rc)));
    sockaddr_storage address{};
    // Uses the first address the lookup returned and copies it, because the list is freed before
    // the daemon starts.
    std::memcpy(&address, found->ai_addr, found->ai_addrlen);
    bool ipv6 = found->ai_family == AF_INET6;
    freeaddrinfo(found);

    const Limits& l = d.settings.limits;
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME |
                     MHD_USE_TURBO | MHD_USE_ERROR_LOG;
    if (ipv6) flags |= MHD_USE_IPv6;
    // Created before the daemon, since requests can arrive before MHD_start_daemon has returned.
    d.workers = std::make_unique<WorkerPool>(d.settings.workers);
    // Cleared so that a server can be started again after a stop.
    d.stopping = false;
    // The connection's memory holds the request line and headers and the
    // answer's header lines; bodies are kept apart, within their own limit.
    std::size_t memory = l.max_header_bytes + 16 * 1024;
    // One event loop is the daemon's own thread; libmicrohttpd warns when it
    // is given a pool of 0 or 1, so a pool is named only when there are more.
    MHD_OptionItem pool[] = {
        {MHD_OPTION_THREAD_POOL_SIZE, static_cast<intptr_t>(d.settings.event_threads), nullptr},
        {MHD_OPTION_END, 0, nullptr}};
    // Overwrites the first option with the end marker, which leaves the list empty.
    if (d.settings.event_threads <= 1) pool[0] = pool[1];
    // The port argument is 0 because the socket address passed below carries both host and port.
    d.daemon =
        MHD_start_daemon(flags, 0, nullptr, nullptr, &access_handler, &d,                    //
                         MHD_OPTION_EXTERNAL_LOGGER, &log_handler, nullptr,                  //
                         MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),        //
                         MHD_OPTION_ARRAY, pool,                                             //
                         MHD_OPTION_CONNECTION_LIMIT, l.max_connections,                     //
                         MHD_OPTION_PER_IP_CONNECTION_LIMIT, l.max_connections_per_address,  //
                         MHD_OPTION_CONNECTION_TIMEOUT, l.idle_timeout_seconds,              //
                         MHD_OPTION_CONNECTION_MEMORY_LIMIT, memory,                         //
                         MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,                              //
                         MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u,                             //
                         MHD_OPTION_NOTIFY_COMPLETED, &completed_handler, &d,                //
                         MHD_OPTION_NOTIFY_CONNECTION, &connection_handler, &d,              //
                         MHD_OPTION_END);
    if (!d.daemon) {
        // Saved before the workers are torn down, which could change errno.
        int err = errno;
        d.workers.reset();
        throw std::runtime_error(fmt::format("cannot listen on {}:{}{}", d.settings.host,
                                             d.settings.port,
                                             err ? std::string(": ") + std::strerror(err) : ""));
    }
    {
        std::lock_guard lock(d.watchdog_mutex);
        d.watchdog_stop = false;
    }
    d.watchdog = std::thread([&d] { d.run_watchdog(); });
    return MHD_get_daemon_info(d.daemon, MHD_DAEMON_INFO_BIND_PORT)->port;
}

void HttpServer::stop() {
    Impl& d = *impl_;
    if (!d.daemon) return;
    // Stop taking connections, let the workers answer what they hold (which
    // resumes every suspended connection), then stop the event loop: MHD
    // must not stop while a connection is suspended.
    d.stopping = true;
    // Stops accepting but keeps open connections going, and hands the listening socket back to the
    // caller.
    MHD_socket listening = MHD_quiesce_daemon(d.daemon);  // ours to close now
    // The event loop is still running here, so answers from the last workers can go out, while new
    // requests see stopping and get 503.
    d.workers->finish();
    MHD_stop_daemon(d.daemon);
    if (listening != MHD_INVALID_SOCKET) ::close(listening);
    d.daemon = nullptr;
    // Released only after the daemon has stopped, because the event loop calls submit on the pool
    // until then.
    d.workers.reset();
    {
        std::lock_guard lock(d.watchdog_mutex);
        // Set under the lock so the watchdog cannot miss it; the notify then saves waiting out its
        // current pause.
        d.watchdog_stop = true;
    }
    d.watchdog_wake.notify_all();
    if (d.watchdog.joinable()) d.watchdog.join();
}

}  // namespace backend
