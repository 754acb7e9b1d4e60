// The service against hostile or broken clients and a stalled database, over
// real loopback connections: every attack below once made the service
// misbehave, and each test shows it refused or survived. Every loop is
// bounded in count and time, and every test stops by itself.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "ServiceHarness.h"
#include "backend/LoginThrottle.h"

using backend_test::Reply;
using backend_test::ServiceHarness;
using backend_test::StoreKind;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// A plain TCP connection for what an HTTP library will not send: chunked
// floods, trickled headers, made-up methods.
class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        int yes = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }

    // False once the peer has closed or reset the connection.
    bool send(std::string_view data) {
        while (!data.empty()) {
            ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // Waits up to `limit` for something to read; true when data or the end
    // of the stream came.
    bool readable(std::chrono::milliseconds limit) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(limit.count())) > 0;
    }

    // The status of the first answer, 0 when the connection closed first or
    // nothing came within `limit`.
    int status(std::chrono::milliseconds limit = 5000ms) {
        auto deadline = Clock::now() + limit;
        while (received_.find("\r\n") == std::string::npos) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms || !readable(left)) return 0;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return 0;
            received_.append(buf, static_cast<std::size_t>(n));
        }
        if (received_.rfind("HTTP/1.", 0) != 0 || received_.size() < 12) return 0;
        return std::atoi(received_.c_str() + 9);
    }

    // True when the service closes the connection within `limit`.
    bool closed_within(std::chrono::milliseconds limit) {
        auto deadline = Clock::now() + limit;
        for (;;) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left <= 0ms || !readable(left)) return false;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) return true;
            received_.append(buf, static_cast<std::size_t>(n));
        }
    }

    const std::string& received() const { return received_; }

  private:
    int fd_ = -1;
    bool connected_ = false;
    std::string received_;
};

std::string chunk(std::string_view data) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return std::string(size) + std::string(data) + "\r\n";
}

const char* kChunkedLogin =
    "POST /v1/login/email HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Title-Id: skyduel\r\n"
    "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";

// The probes asked from a fresh connection each time, as the game's
// connectivity check does. Counts answers that did not come within the
// client's limit.
struct ProbeWatch {
    std::atomic<bool> stop{false};
    std::atomic<int> asked{0}, missed{0};
    std::atomic<long> slowest_us{0};
    std::thread thread;

    explicit ProbeWatch(int port) {
        thread = std::thread([this, port] {
            while (!stop) {
                for (const char* path : {"/generate_204", "/healthz"}) {
                    httplib::Client c("127.0.0.1", port);
                    c.set_connection_timeout(1, 0);
                    c.set_read_timeout(1, 0);
                    auto t0 = Clock::now();
                    auto r = c.Get(path);
                    long us =
                        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0)
                            .count();
                    ++asked;
                    if (!r) ++missed;
                    if (us > slowest_us) slowest_us = us;
                }
                std::this_thread::sleep_for(20ms);
            }
        });
    }
    ~ProbeWatch() { finish(); }
    void finish() {
        stop = true;
        if (thread.joinable()) thread.join();
    }
};

class HostileClientTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    void SetUp() override {
        if (GetParam() == StoreKind::Postgres) {
            std::string why;
            if (ServiceHarness::postgres_uri(why).empty() && !why.empty()) GTEST_SKIP() << why;
        }
    }

    std::unique_ptr<ServiceHarness> start(std::function<void(backend::ServiceOptions&)> adjust = {},
                                          std::string title_json = "") {
        ServiceHarness::Config c;
        c.store = GetParam();
        c.title_json = std::move(title_json);
        c.adjust = std::move(adjust);
        return std::make_unique<ServiceHarness>(c);
    }
};

// 1: a chunked body has no Content-Length, and was once read whole.
TEST_P(HostileClientTest, ChunkedBodiesAreHeldToTheBodyLimit) {
    auto s = start();
    {
        // Under the limit, chunked is an ordinary request.
        RawConnection c(s->port());
        std::string body = R"({"email":"nobody@example.com","password":"hunter22"})";
        ASSERT_TRUE(c.send(std::string(kChunkedLogin) + chunk(body.substr(0, 10)) +
                           chunk(body.substr(10)) + "0\r\n\r\n"));
        EXPECT_EQ(c.status(), 404);
        EXPECT_NE(c.received().find("AccountNotFound"), std::string::npos) << c.received();
    }
    {
        // 3 MB in 64 KiB chunks: refused at the limit, never routed.
        RawConnection c(s->port());
        ASSERT_TRUE(c.send(kChunkedLogin));
        std::string piece(64 * 1024, ' ');
        bool sent = true;
        for (int i = 0; i < 48 && sent; ++i) sent = c.send(chunk(piece));
        if (sent) c.send("0\r\n\r\n");
        EXPECT_EQ(c.status(), 413);
        EXPECT_NE(c.received().find("RequestTooLarge"), std::string::npos) << c.received();
    }
    {
        // An endless body: the service stops reading it. Whatever the
        // kernel's buffers still take is all that can be sent.
        RawConnection c(s->port());
        ASSERT_TRUE(c.send(kChunkedLogin));
        std::string piece = chunk(std::string(256 * 1024, 'x'));
        std::size_t sent = 0;
        auto deadline = Clock::now() + 10s;
        while (sent < (200u << 20) && Clock::now() < deadline && c.send(piece))
            sent += piece.size();
        EXPECT_LT(sent, 64u << 20) << "the service kept reading an oversized body";
    }
    EXPECT_EQ(s->get("/healthz").status, 200);
}

// 2: slow clients once held a thread each until the service ran out.
TEST_P(HostileClientTest, SlowHeadersAndTrickledBodiesNeitherStarveTheProbesNorStayForever) {
    auto s = start([](backend::ServiceOptions& o) {
        o.http.max_connections_per_address = 1000;
        o.http.request_timeout_seconds = 2;
    });
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 200; ++i) {
        slow.push_back(std::make_unique<RawConnection>(s->port()));
        ASSERT_TRUE(slow.back()->send("GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(s->port()));
        ASSERT_TRUE(slow.back()->send(
            "POST /v1/login/device HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Title-Id: skyduel\r\n"
            "Content-Type: application/json\r\nContent-Length: 60000\r\n\r\n{"));
    }
    ProbeWatch probes(s->port());
    // A header line, or a byte of body, every 300 ms from every connection:
    // never idle, never finished.
    int still_open = 0;
    auto until = Clock::now() + 3500ms;
    for (int round = 0; Clock::now() < until; ++round) {
        still_open = 0;
        for (std::size_t i = 0; i < slow.size(); ++i) {
            bool header = i < 200;
            if (slow[i]->send(header ? "X-Slow-" + std::to_string(round) + ": 1\r\n" : " "))
                ++still_open;
        }
        std::this_thread::sleep_for(300ms);
    }
    probes.finish();
    std::printf("[ probes ] %d asked, %d missed, slowest %.1f ms\n", probes.asked.load(),
                probes.missed.load(), probes.slowest_us.load() / 1000.0);
    EXPECT_GT(probes.asked, 20);
    EXPECT_EQ(probes.missed, 0);
    // The request timeout (2 s here) has ended every one of them.
    int closed = 0;
    for (auto& c : slow) closed += c->closed_within(3000ms) ? 1 : 0;
    EXPECT_EQ(closed, static_cast<int>(slow.size()));
    EXPECT_EQ(s->get("/healthz").status, 200);
}

// A stand-in for a PostgreSQL server that stops answering: a loopback proxy
// to the test cluster's socket that, once stalled, neither accepts, reads
// nor writes, like a server whose processes were stopped.
class StallingProxy {
  public:
    explicit StallingProxy(std::string unix_path) : target_(std::move(unix_path)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(listen_, 128);
        socklen_t len = sizeof addr;
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~StallingProxy() {
        stop_ = true;
        thread_.join();
        for (auto [a, b] : pairs_) {
            ::close(a);
            ::close(b);
        }
        ::close(listen_);
    }
    int port() const { return port_; }
    void stall(bool on) { stalled_ = on; }

  private:
    void run() {
        while (!stop_) {
            if (stalled_) {
                std::this_thread::sleep_for(10ms);
                continue;
            }
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (auto [a, b] : pairs_) {
                fds.push_back({a, POLLIN, 0});
                fds.push_back({b, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
            // Only the pairs that were polled have entries in fds; one
            // accepted now waits for the next round.
            const std::size_t polled = pairs_.size();
            if (fds[0].revents & POLLIN) accept_one();
            std::vector<std::pair<int, int>> keep;
            for (std::size_t i = 0; i < pairs_.size(); ++i) {
                if (i >= polled) {
                    keep.push_back(pairs_[i]);
                    continue;
                }
                auto [a, b] = pairs_[i];
                bool ok = forward(fds[1 + 2 * i], a, b) && forward(fds[2 + 2 * i], b, a);
                if (ok) {
                    keep.push_back(pairs_[i]);
                } else {
                    ::close(a);
                    ::close(b);
                }
            }
            pairs_ = std::move(keep);
        }
    }
    void accept_one() {
        int client = ::accept(listen_, nullptr, nullptr);
        if (client < 0) return;
        int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", target_.c_str());
        if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(client);
            ::close(server);
            return;
        }
        pairs_.emplace_back(client, server);
    }
    static bool forward(const pollfd& p, int from, int to) {
        if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) return true;
        char buf[65536];
        ssize_t n = ::recv(from, buf, sizeof buf, 0);
        if (n <= 0) return false;
        for (ssize_t off = 0; off < n;) {
            ssize_t w = ::send(to, buf + off, static_cast<std::size_t>(n - off), MSG_NOSIGNAL);
            if (w <= 0) return false;
            off += w;
        }
        return true;
    }

    std::string target_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false}, stalled_{false};
    std::vector<std::pair<int, int>> pairs_;
    std::thread thread_;
};

// The database stops answering: on SQLite another process holds the write
// lock, on PostgreSQL the server goes silent.
class StalledDatabase {
  public:
    StalledDatabase(StoreKind kind, const std::string& sqlite_path) : kind_(kind) {
        if (kind_ == StoreKind::Sqlite) {
            sqlite3_open(sqlite_path.c_str(), &holder_);
            sqlite3_exec(holder_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        } else {
            proxy->stall(true);
        }
    }
    ~StalledDatabase() { end(); }
    void end() {
        if (holder_) {
            sqlite3_exec(holder_, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder_);
            holder_ = nullptr;
        }
        if (kind_ == StoreKind::Postgres) proxy->stall(false);
    }
    static inline StallingProxy* proxy = nullptr;

  private:
    StoreKind kind_;
    sqlite3* holder_ = nullptr;
};

// 3: a stalled database once hung every request, the probes included.
TEST_P(HostileClientTest, StalledDatabaseAnswersStorageUnavailableAndTheProbesStayUp) {
    std::unique_ptr<StallingProxy> proxy;
    if (GetParam() == StoreKind::Postgres) {
        std::string why;
        std::string uri = ServiceHarness::postgres_uri(why);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(uri, m, std::regex(R"(host=([^&]+)&port=(\d+))")))
            << "the PostgreSQL stall needs the test cluster's unix socket: " << uri;
        proxy = std::make_unique<StallingProxy>(m[1].str() + "/.s.PGSQL." + m[2].str());
        StalledDatabase::proxy = proxy.get();
    }
    auto s = start([&](backend::ServiceOptions& o) {
        o.database.statement_timeout = 300ms;
        o.database.pool_wait = 300ms;
        o.database.connect_timeout = 2s;
        if (proxy)
            o.db_url = std::regex_replace(o.db_url, std::regex(R"(host=[^&]+&port=\d+)"),
                                          "host=127.0.0.1&port=" + std::to_string(proxy->port()));
    });
    std::string ticket = s->guest("stalled-db-device");
    json color = {{"catalog", "color"}, {"item_id", "color1"}, {"currency", "CO"}, {"price", 500}};
    std::string sqlite_path = s->db_url().substr(std::string("sqlite:").size());

    StalledDatabase stalled(GetParam(), sqlite_path);
    ProbeWatch probes(s->port());
    std::atomic<int> unavailable{0}, other{0};
    std::vector<std::thread> buyers;
    auto t0 = Clock::now();
    for (int i = 0; i < 70; ++i) {
        buyers.emplace_back([&] {
            httplib::Client c("127.0.0.1", s->port());
            c.set_read_timeout(20, 0);
            auto r = c.Post("/v1/purchase",
                            {{"X-Title-Id", "skyduel"}, {"Authorization", "Bearer " + ticket}},
                            color.dump(), "application/json");
            if (r && r->status == 503 &&
                json::parse(r->body, nullptr, false).value("code", "") == "StorageUnavailable")
                ++unavailable;
            else
                ++other;
        });
    }
    for (auto& b : buyers) b.join();
    double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    // The watcher notices and /healthz says so, without waiting itself.
    // (SQLite still reads while another process writes: only PostgreSQL is down.)
    int health = 0;
    if (GetParam() == StoreKind::Postgres) {
        auto health_deadline = Clock::now() + 5s;
        while (Clock::now() < health_deadline && (health = s->get("/healthz").status) != 503)
            std::this_thread::sleep_for(50ms);
    }
    probes.finish();
    std::printf(
        "[ stalled ] 70 purchases answered in %.2f s; probes %d asked, %d missed, "
        "slowest %.1f ms\n",
        seconds, probes.asked.load(), probes.missed.load(), probes.slowest_us / 1000.0);
    EXPECT_EQ(unavailable, 70);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(probes.missed, 0);
    if (GetParam() == StoreKind::Postgres) {
        EXPECT_EQ(health, 503);
    }

    // Back again: the pool reconnects and the purchase goes through.
    stalled.end();
    int status = 0;
    for (auto until = Clock::now() + 10s; Clock::now() < until && status != 200;) {
        status = s->post("/v1/purchase", color, ticket).status;
        if (status != 200) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(status, 200);
    for (auto until = Clock::now() + 5s; Clock::now() < until && health != 200;) {
        health = s->get("/healthz").status;
        if (health != 200) std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(health, 200);
}

// 4: the method once went into /metrics as it came.
TEST_P(HostileClientTest, MetricsLabelsComeFromAClosedSet) {
    auto s = start();
    for (int i = 0; i < 2000; ++i) {
        RawConnection c(s->port());
        c.send("M" + std::to_string(i) + "XYZ /v1/nothing HTTP/1.1\r\nHost: x\r\n\r\n");
        c.status();
    }
    RawConnection quote(s->port());
    quote.send("GE\"T}\n /generate_204 HTTP/1.1\r\nHost: x\r\n\r\n");
    quote.status();
    s->get("/generate_204");

    httplib::Client c("127.0.0.1", s->port());
    auto metrics = c.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_LT(metrics->body.size(), 32u * 1024) << "series grew with the made-up methods";
    EXPECT_NE(metrics->body.find(R"(route="unmatched",method="other",status="404"} 2000)"),
              std::string::npos)
        << metrics->body;
    EXPECT_EQ(metrics->body.find("XYZ"), std::string::npos);
    // Every line is a comment or name{labels} value, labels from known sets.
    const std::regex line(
        R"re((# .*)|([a-z_]+\{route="[a-z0-9_/{}]+",method="(GET|HEAD|POST|PUT|DELETE|CONNECT|OPTIONS|TRACE|PATCH|other)"(,status="\d+"|,le="([0-9.e+-]+|\+Inf)")?\} [0-9.e+-]+))re");
    std::istringstream in(metrics->body);
    for (std::string l; std::getline(in, l);) EXPECT_TRUE(std::regex_match(l, line)) << l;
}

// 5: 40 MB of headers were once answered 200.
TEST_P(HostileClientTest, HeaderFloodsAreRefused) {
    auto s = start();
    struct Case {
        const char* what;
        std::string headers;
        bool routed;  // small enough for the service to answer in its own form
    };
    std::string many, large, flood;
    for (int i = 0; i < 200; ++i) many += "X-Many-" + std::to_string(i) + ": 1\r\n";
    large = "X-Large: " + std::string(20 * 1024, 'a') + "\r\n";
    for (int i = 0; i < 400; ++i)
        flood += "X-Flood-" + std::to_string(i) + ": " + std::string(100 * 1024, 'f') + "\r\n";
    const Case cases[] = {{"200 headers", many, true},
                          {"a 20 KiB header", large, true},
                          {"40 MB of headers", flood, false}};
    for (const Case& c : cases) {
        RawConnection raw(s->port());
        bool sent =
            raw.send("GET /generate_204 HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.headers + "\r\n");
        int status = raw.status();
        // Refused with 431, or cut off mid-flood; never served.
        EXPECT_TRUE(status == 431 || (status == 0 && !sent) || status == 413)
            << c.what << ": " << status;
        if (c.routed) {
            EXPECT_EQ(status, 431) << c.what;
            EXPECT_NE(raw.received().find("RequestTooLarge"), std::string::npos) << c.what;
        }
    }
    EXPECT_EQ(s->get("/healthz").status, 200);
}

// 6: five wrong passwords from anywhere once locked the account for everyone,
// and behind a proxy everyone was one address.
TEST_P(HostileClientTest, WrongPasswordsFromOneAddressDoNotLockTheOwnerOut) {
    auto s = start([](backend::ServiceOptions& o) {
        o.trusted_proxies = {"127.0.0.1"};
        o.throttle.per_account = 8;
    });
    ASSERT_EQ(
        s->post("/v1/register",
                {{"email", "owner@example.com"}, {"password", "right-pass"}, {"username", "owner"}})
            .status,
        200);
    auto login = [&](const std::string& from, const std::string& password) {
        httplib::Client c("127.0.0.1", s->port());
        auto r = c.Post("/v1/login/email", {{"X-Title-Id", "skyduel"}, {"X-Forwarded-For", from}},
                        json{{"email", "owner@example.com"}, {"password", password}}.dump(),
                        "application/json");
        return r ? r->status : 0;
    };
    for (int i = 0; i < 5; ++i) EXPECT_EQ(login("203.0.113.5", "wrong-pass"), 401);
    // The guesser backs off; the owner elsewhere is not touched.
    EXPECT_EQ(login("203.0.113.5", "right-pass"), 429);
    EXPECT_EQ(login("198.51.100.7", "right-pass"), 200);
    s->advance_clock(1);
    EXPECT_EQ(login("203.0.113.5", "wrong-pass"), 401);
    EXPECT_EQ(login("203.0.113.5", "wrong-pass"), 429);  // 2 s now
    // A forwarded address from a peer that is not a trusted proxy is not
    // believed: such a service sees every one of these as 127.0.0.1.
    auto plain = start();
    httplib::Client c("127.0.0.1", plain->port());
    plain->post(
        "/v1/register",
        {{"email", "owner@example.com"}, {"password", "right-pass"}, {"username", "owner"}});
    for (int i = 0; i < 6; ++i)
        c.Post("/v1/login/email",
               {{"X-Title-Id", "skyduel"}, {"X-Forwarded-For", "192.0.2." + std::to_string(i)}},
               json{{"email", "owner@example.com"}, {"password", "wrong-pass"}}.dump(),
               "application/json");
    EXPECT_EQ(
        plain->post("/v1/login/email", {{"email", "owner@example.com"}, {"password", "right-pass"}})
            .code(),
        "TooManyAttempts");
    // Guessing spread over many addresses meets the account's ceiling (8 here).
    for (int i = 0; i < 7; ++i) login("192.0.2." + std::to_string(i), "wrong-pass");
    EXPECT_EQ(login("198.51.100.7", "right-pass"), 429);
    s->advance_clock(901);
    EXPECT_EQ(login("198.51.100.7", "right-pass"), 200);
}

// 8: each registration costs a password hash, and once nothing limited them.
TEST_P(HostileClientTest, RegistrationsAreLimitedPerAddress) {
    auto s = start([](backend::ServiceOptions& o) {
        o.trusted_proxies = {"127.0.0.1"};
        o.throttle.registrations_per_address = 3;
    });
    auto reg = [&](int i, const std::string& from) {
        httplib::Client c("127.0.0.1", s->port());
        auto r = c.Post("/v1/register", {{"X-Title-Id", "skyduel"}, {"X-Forwarded-For", from}},
                        json{{"email", "pilot" + std::to_string(i) + "@example.com"},
                             {"password", "pass-word"},
                             {"username", "pilot" + std::to_string(i)}}
                            .dump(),
                        "application/json");
        return r ? json::parse(r->body, nullptr, false).value("code", std::to_string(r->status))
                 : "no answer";
    };
    std::vector<std::string> answers;
    for (int i = 0; i < 5; ++i) answers.push_back(reg(i, "203.0.113.9"));
    EXPECT_EQ(answers, (std::vector<std::string>{"200", "200", "200", "TooManyAttempts",
                                                 "TooManyAttempts"}));
    EXPECT_EQ(reg(10, "198.51.100.3"), "200");
    s->advance_clock(3601);
    EXPECT_EQ(reg(11, "203.0.113.9"), "200");
}

// 10: sessions per account had no bound, an add-login clash on the user name
// answered EmailTaken, and "bearer" in lower case was refused.
TEST_P(HostileClientTest, SessionsAreCappedAndClashesNamed) {
    auto s = start([](backend::ServiceOptions& o) {
        o.max_sessions_per_account = 3;
        o.throttle.registrations_per_address = 100;
    });
    std::vector<std::string> tickets;
    for (int i = 0; i < 5; ++i) tickets.push_back(s->guest("capped-device-1"));
    std::vector<int> statuses;
    for (const auto& t : tickets) statuses.push_back(s->get("/v1/inventory", t).status);
    EXPECT_EQ(statuses, (std::vector<int>{401, 401, 200, 200, 200}));

    httplib::Client c("127.0.0.1", s->port());
    for (const char* scheme : {"bearer ", "BEARER ", "Bearer  "}) {
        auto r = c.Get("/v1/inventory",
                       {{"X-Title-Id", "skyduel"}, {"Authorization", scheme + tickets.back()}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << scheme;
    }

    // Guests race to add logins under one user name: one wins, and every
    // other is told the name is taken (PostgreSQL lets the race reach the
    // unique index).
    std::vector<std::string> guests;
    for (int i = 0; i < 12; ++i) guests.push_back(s->guest("clash-device-" + std::to_string(i)));
    std::vector<std::string> codes(guests.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < guests.size(); ++i) {
        threads.emplace_back([&, i] {
            Reply r = s->post("/v1/account/email",
                              {{"email", "clash" + std::to_string(i) + "@example.com"},
                               {"password", "pass-word"},
                               {"username", "samename"}},
                              guests[i]);
            codes[i] = r.status == 200 ? "ok" : r.code();
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "ok"), 1);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "UsernameTaken"), 11);
}

TEST_P(HostileClientTest, AccessLogHasALinePerRequestWithoutSecrets) {
    auto s = start([](backend::ServiceOptions& o) {
        o.log_level = backend::ServiceLog::Level::Info;
        o.access_log = backend::HttpApi::AccessLog::On;
    });
    testing::internal::CaptureStderr();
    std::string ticket = s->guest("logged-device-1");
    s->post("/v1/purchase",
            {{"catalog", "color"}, {"item_id", "nothing"}, {"currency", "CO"}, {"price", 1}},
            ticket);
    std::string log = testing::internal::GetCapturedStderr();
    backend::ServiceLog::set_level(backend::ServiceLog::Level::Warning);
    EXPECT_TRUE(std::regex_search(
        log, std::regex(R"(access [0-9a-f]{16} POST /v1/login/device 200 [0-9.]+ ms)")))
        << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(access [0-9a-f]{16} POST /v1/purchase 404 )")))
        << log;
    for (const std::string& secret :
         {ticket, std::string("logged-device-1"), std::string("127.0.0.1")})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

INSTANTIATE_TEST_SUITE_P(Sqlite, HostileClientTest, ::testing::Values(StoreKind::Sqlite),
                         [](const auto&) { return std::string("Store"); });
INSTANTIATE_TEST_SUITE_P(Postgres, HostileClientTest, ::testing::Values(StoreKind::Postgres),
                         [](const auto&) { return std::string("Store"); });

// 7: a flood of failed sign-ins on made-up e-mails once cleared every count.
TEST(LoginThrottleTest, FloodsOfUnknownEmailsNeverReopenALockedAccount) {
    backend::LoginThrottle::Limits limits;
    limits.per_account = 3;
    limits.per_address = 1000000;
    limits.max_entries = 1000;
    backend::LoginThrottle t(limits);
    for (int i = 0; i < 3; ++i)
        t.record_failure("victim@example.com", "192.0.2." + std::to_string(i), 100);
    ASSERT_GT(t.retry_after("victim@example.com", "198.51.100.1", 101), 0);
    for (int i = 0; i < 100000; ++i)
        t.record_failure("",
                         "10." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) +
                             "." + std::to_string(i % 256),
                         102);
    EXPECT_GT(t.retry_after("victim@example.com", "198.51.100.1", 103), 0);
    EXPECT_LE(t.size(), 4u * limits.max_entries);
    // Counts on many real accounts push out only the least recently used.
    for (int i = 0; i < 998; ++i)
        t.record_failure("other" + std::to_string(i) + "@example.com", "203.0.113.1", 104);
    t.retry_after("victim@example.com", "198.51.100.1", 105);  // a use keeps it recent
    for (int i = 998; i < 1500; ++i)
        t.record_failure("other" + std::to_string(i) + "@example.com", "203.0.113.1", 106);
    EXPECT_LE(t.size(), 4u * limits.max_entries);
    EXPECT_GT(t.retry_after("victim@example.com", "198.51.100.1", 107), 0);
    EXPECT_EQ(t.retry_after("victim@example.com", "198.51.100.1", 1001), 0);  // the window passed
}

}  // namespace
