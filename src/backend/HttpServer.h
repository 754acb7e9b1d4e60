#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MHD_Daemon;
struct MHD_Connection;

namespace backend {

// One request as the application sees it: read in full, limits already
// enforced, headers copied out of the connection.
struct HttpRequest {
    std::string method;
    std::string path;  // without the query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // The peer, or the client a trusted proxy names in X-Forwarded-For.
    std::string client_address;
    std::string request_id;

    // The value of a header (names compare case-insensitively); empty when absent.
    std::string header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::string content_type;  // empty: no Content-Type (a 204)
};

// The HTTP server of the service on GNU libmicrohttpd: a few event-loop
// threads (epoll) read and write every connection, so a slow or idle client
// costs a little memory, never a thread. Requests that need the database or
// a password hash run on a pool of worker threads while their connection is
// suspended; the probes are answered on the event loop itself, so they stay
// quick whatever the database or the workers are doing.
class HttpServer {
  public:
    struct Limits {
        std::size_t max_body_bytes = 64 * 1024;    // chunked or not
        std::size_t max_header_bytes = 16 * 1024;  // request line and headers together
        std::size_t max_headers = 64;
        unsigned max_connections = 2048;
        unsigned max_connections_per_address = 128;
        unsigned idle_timeout_seconds = 10;
        // From the opening of a connection (or the previous answer on it) to
        // the last byte of the request: what a client that trickles its
        // headers or body one byte at a time gets.
        unsigned request_timeout_seconds = 30;
    };

    struct Settings {
        std::string host = "127.0.0.1";
        int port = 0;
        std::size_t event_threads = 2;
        std::size_t workers = 32;
        Limits limits;
        // Peers whose X-Forwarded-For names the client.
        std::vector<std::string> trusted_proxies;
    };

    // What the server serves. Called from event-loop threads (answers_at_once,
    // and handle for those requests) and from workers (handle for the rest).
    class Application {
      public:
        virtual ~Application() = default;
        // True for requests answered on the event loop: quick, touching
        // neither the database nor a password hash.
        virtual bool answers_at_once(const HttpRequest& request) const = 0;
        virtual void handle(const HttpRequest& request, HttpResponse& response) = 0;
        // The server refuses the request itself: 413 body too large, 431
        // headers too large, 503 shutting down.
        virtual void refuse(const HttpRequest& request, int status, HttpResponse& response) = 0;
    };

    HttpServer(Settings settings, Application& application);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and serves; returns the bound port. Throws std::runtime_error.
    int start();
    // Finishes the requests in progress and stops; safe to call twice.
    void stop();

    // Normalised numeric form of an address ("::ffff:1.2.3.4" -> "1.2.3.4");
    // empty when `text` is not an IPv4 or IPv6 address.
    static std::string normalise_address(std::string_view text);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
