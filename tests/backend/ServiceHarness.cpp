/*
 * Runs the service inside the test process on loopback and talks to it over real HTTP. The
 * constructor prepares a title file and a database, lets the test adjust the options, then starts
 * the service and records its port. Requests go through a short-lived client and come back as a
 * Reply, while the service reads its time from the harness's own counter. On destruction the
 * service stops before its database is removed. The free functions supply unique names, temporary
 * folders, an unused port and a bounded wait.
 */
#include "ServiceHarness.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

namespace backend_test {

namespace {

std::string random_suffix() {
    std::random_device rd;
    std::uniform_int_distribution<std::uint64_t> dist;
    // 16 hex digits for 64 bits plus the closing zero byte. Padding keeps the length fixed: 255
    // becomes 00000000000000ff.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(dist(rd)));
    return buf;
}

void run_admin(const std::string& uri, const std::string& sql) {
    PGconn* conn = PQconnectdb(uri.c_str());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string msg = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error("cannot reach the test PostgreSQL: " + msg);
    }
    PGresult* r = PQexec(conn, sql.c_str());
    // Holds for commands that return no rows, so a SELECT would count as a failure. Given several
    // statements, PQexec reports the last one it ran.
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // Copied before PQclear, which frees the text libpq points to.
    std::string msg = PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(conn);
    if (!ok) throw std::runtime_error("test PostgreSQL: " + msg);
}

}  // namespace

bool pump_until(runtime::MainLoopQueue& queue, const std::function<bool()>& done,
                std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so work finished by the last drain still
    // counts; if it holds at entry, nothing is drained.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

int closed_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // The bind to port 0 made the kernel choose a port; getsockname writes that choice into addr.
    // The socket never listens, so connections to the port are refused.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

std::string to_string(StoreKind kind) {
    return kind == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

std::filesystem::path shipped_title_path() {
    return std::filesystem::path(SKYDUEL_TEST_SOURCE_DIR) / ".." / "assets" / "backend" /
           "title.json";
}

TempFolder::TempFolder() {
    path_ = std::filesystem::temp_directory_path() / ("skyduel-test-" + random_suffix());
    std::filesystem::create_directories(path_);
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal leaves the folder behind instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

// Sources are tried in order: the skip switch, which is ignored when CI is set, then a URI from
// the environment, then the first line of the state file. An empty result with a non-empty `why`
// means skip; without a reason it means no server is configured.
std::string ServiceHarness::postgres_uri(std::string& why) {
    const char* skip = std::getenv("SKYDUEL_SKIP_PG");
    if (skip && std::string(skip) == "1" && !std::getenv("CI")) {
        why = "PostgreSQL tests switched off (SKYDUEL_SKIP_PG=1)";
        return "";
    }
    if (const char* uri = std::getenv("SKYDUEL_TEST_PG_URI"); uri && *uri) return uri;
    const char* file = std::getenv("SKYDUEL_TEST_PG_STATE");
    if (!file || !*file) {
        why = "";
        return "";
    }
    std::ifstream in(file);
    std::string first;
    std::getline(in, first);
    if (first == "skip")
        why = "PostgreSQL tests switched off (SKYDUEL_SKIP_PG=1)";
    else if (first.rfind("postgresql://", 0) == 0)
        return first;
    return "";
}

ServiceHarness::ServiceHarness(Config config) {
    backend::ServiceOptions o;
    o.host = "127.0.0.1";
    o.port = 0;
    o.password_cost = backend::PasswordHasher::Cost::Minimum;
    o.social_secret = config.social_secret;
    o.log_level = backend::ServiceLog::Level::Warning;
    o.threads = 64;
    // The lambda holds `this`, so the service must not outlive the harness. now_ is atomic because
    // service threads may read it while the test moves the clock.
    o.clock = [this] { return now_.load(); };
    if (config.title_json.empty()) {
        o.title_path = shipped_title_path().string();
    } else {
        o.title_path = (folder_.path() / "title.json").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the service opens it.
        std::ofstream(o.title_path) << config.title_json;
    }
    if (config.store == StoreKind::Sqlite) {
        o.db_url = "sqlite:" + (folder_.path() / "backend.sqlite3").string();
    } else {
        std::string why;
        admin_uri_ = postgres_uri(why);
        if (admin_uri_.empty())
            throw std::runtime_error(
                "no test PostgreSQL: run through ctest (its fixture starts one) or set "
                "SKYDUEL_TEST_PG_URI");
        schema_ = "t_" + random_suffix();
        run_admin(admin_uri_, "CREATE SCHEMA " + schema_);
        // Joined with "&", so the admin URI must already have a "?" query part. %3D is an encoded
        // "=", which makes the option read -csearch_path=t_... and puts unqualified table names
        // into the new schema.
        o.db_url = admin_uri_ + "&options=-csearch_path%3D" + schema_;
    }
    // Runs after the defaults are set, so a test can override any of them, the database included;
    // db_url_ is therefore taken afterwards.
    if (config.adjust) config.adjust(o);
    db_url_ = o.db_url;
    service_ = std::make_unique<backend::Service>(o);
    port_ = service_->start();
    base_url_ = service_->base_url();
}

ServiceHarness::~ServiceHarness() {
    // The service has to let go of its database before the schema is dropped or the folder member
    // deletes the SQLite file.
    service_.reset();
    if (!schema_.empty()) {
        try {
            run_admin(admin_uri_,
                      "SET client_min_messages = warning; DROP SCHEMA " + schema_ + " CASCADE");
        } catch (const std::exception&) {
        }
    }
}

httplib::Headers ServiceHarness::headers(const std::string& ticket) const {
    httplib::Headers h = {{"X-Title-Id", "skyduel"}};
    if (!ticket.empty()) h.emplace("Authorization", "Bearer " + ticket);
    return h;
}

static Reply to_reply(const httplib::Result& r) {
    Reply out;
    // Only a missing answer throws; an HTTP error status is returned for the test to check.
    if (!r) throw std::runtime_error("no answer: " + httplib::to_string(r.error()));
    out.status = r->status;
    // With exceptions off, a body that is not JSON gives a discarded value, for which code()
    // returns an empty string.
    if (!r->body.empty()) out.json = nlohmann::json::parse(r->body, nullptr, false);
    return out;
}

// Sends the body untouched, so a test can post malformed JSON; post() serialises its value and
// comes through here.
Reply ServiceHarness::post_raw(const std::string& path, const std::string& body,
                               const std::string& ticket) const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    return to_reply(c.Post(path, headers(ticket), body, "application/json"));
}

Reply ServiceHarness::post(const std::string& path, const nlohmann::json& body,
                           const std::string& ticket) const {
    return post_raw(path, body.dump(), ticket);
}

Reply ServiceHarness::get(const std::string& path, const std::string& ticket) const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(30, 0);
    return to_reply(c.Get(path, headers(ticket)));
}

std::string ServiceHarness::guest(const std::string& device_id) const {
    Reply r = post("/v1/login/device", {{"device_id", device_id}, {"create_account", true}});
    // Failing here with the reply's body keeps a broken setup from surfacing later as a puzzling
    // error about the ticket.
    if (r.status != 200) throw std::runtime_error("guest login failed: " + r.json.dump());
    return r.json.at("session_ticket").get<std::string>();
}

}  // namespace backend_test
