// Load generator for the backend service: N concurrent keep-alive clients
// against a running service, for inventory reads and for purchases. Reports
// requests per second and p50 / p99 latency as benchmark counters.
//
//   SKYDUEL_BENCH_URL=http://127.0.0.1:PORT  the service (title "skyduel"; for
//                                           purchases a title whose catalog
//                                           "bench" has many items priced 1 CO)
//   SKYDUEL_BENCH_SECONDS=5                 load time per benchmark
//   SKYDUEL_BENCH_CLIENTS=32                concurrent clients
//
// tools/bench_backend.sh sets all of this up for SQLite and PostgreSQL.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string env_or(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable that is set but empty counts as unset, so the fallback applies in both cases.
    return (v && *v) ? v : fallback;
}

// One simulated player with its own connection, session ticket and place in the catalog. Each load
// thread builds its own, so nothing here is locked. sign_in must come first, because inventory and
// purchase send the ticket it stores.
class LoadClient {
  public:
    explicit LoadClient(const std::string& url) : http_(url) {
        // The connection is reused between requests, so the latencies show the service's work and
        // not a new TCP handshake each time.
        http_.set_keep_alive(true);
        // Without this, Nagle's algorithm could hold back small request bodies and add delay to
        // the samples.
        http_.set_tcp_nodelay(true);
        // A reply that stalls for 30 s comes back as a failed request, so the thread can still
        // finish and be joined.
        http_.set_read_timeout(30, 0);
    }

    // Replaces the ticket and starts again at item 0, so one client can go through several
    // accounts over the same connection.
    void sign_in(const std::string& device) {
        auto r = http_.Post("/v1/login/device", {{"X-Title-Id", "skyduel"}},
                            nlohmann::json{{"device_id", device}, {"create_account", true}}.dump(),
                            "application/json");
        // The result is false when no response came at all, so it has to be tested before the
        // status is read.
        if (!r || r->status != 200) throw std::runtime_error("bench: device login failed");
        ticket_ = nlohmann::json::parse(r->body).at("session_ticket");
        next_item_ = 0;
    }

    bool inventory() {
        auto r = http_.Get("/v1/inventory", headers());
        return r && r->status == 200;
    }

    // Buys the next item of the catalog and moves to a fresh account when the items run out, so no
    // account asks for the same item twice. With 2000 items, account "...-0" asks for item0 to
    // item1999; the next call signs in as "...-1" and asks for item0. The index advances even when
    // a purchase fails. That extra sign-in is part of the purchase's latency sample.
    bool purchase(int catalog_size, const std::string& device_prefix, int& accounts) {
        if (next_item_ >= catalog_size) sign_in(device_prefix + std::to_string(++accounts));
        nlohmann::json body = {{"catalog", "bench"},
                               {"item_id", "item" + std::to_string(next_item_++)},
                               {"currency", "CO"},
                               {"price", 1}};
        auto r = http_.Post("/v1/purchase", headers(), body.dump(), "application/json");
        return r && r->status == 200;
    }

  private:
    httplib::Headers headers() const {
        return {{"X-Title-Id", "skyduel"}, {"Authorization", "Bearer " + ticket_}};
    }
    httplib::Client http_;
    std::string ticket_;
    int next_item_ = 0;
};

// Starts one thread per client, lets them sign in, opens the gate for all at once and merges their
// samples after the join. Both benchmarks use it; only the request sent differs.
void run_load(benchmark::State& state, bool purchases) {
    const std::string url = env_or("SKYDUEL_BENCH_URL", "");
    if (url.empty()) {
        state.SkipWithError("set SKYDUEL_BENCH_URL (tools/bench_backend.sh does)");
        return;
    }
    const double seconds = std::stod(env_or("SKYDUEL_BENCH_SECONDS", "5"));
    const int clients = std::stoi(env_or("SKYDUEL_BENCH_CLIENTS", "32"));
    // Purchases name item0 up to this count minus one, so the service's "bench" catalog must hold
    // all of those ids.
    const int catalog_size = std::stoi(env_or("SKYDUEL_BENCH_CATALOG_SIZE", "2000"));
    // A random part in the device names keeps this run's accounts apart from those left in the
    // database by earlier runs.
    const std::string run_id = std::to_string(std::random_device{}());

    for (auto _ : state) {
        // One list per client, sized before any thread starts, so each thread appends to its own
        // without a lock.
        std::vector<std::vector<double>> latencies(clients);
        std::atomic<long> failures{0};
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        Clock::time_point start, end;
        for (int c = 0; c < clients; ++c) {
            threads.emplace_back([&, c] {
                LoadClient client(url);
                std::string prefix = "bench-" + run_id + "-" + std::to_string(c) + "-";
                int accounts = 0;
                client.sign_in(prefix + "0");
                while (!go) std::this_thread::yield();
                auto& mine = latencies[c];
                // The deadline is checked only between requests, so one begun just before it still
                // runs to its end and is counted.
                while (Clock::now() < end) {
                    auto t0 = Clock::now();
                    bool ok = purchases ? client.purchase(catalog_size, prefix, accounts)
                                        : client.inventory();
                    mine.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    if (!ok) ++failures;
                }
            });
        }
        // Sign-ins are done outside the measured window.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        start = Clock::now();
        // Both times are plain variables that the threads share. They must be written before go is
        // set, since the threads read end only after they see go.
        end = start +
              std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        go = true;
        for (auto& t : threads) t.join();
        // Taken after the joins, so it covers the last requests that ran past the deadline and the
        // rate is not overstated.
        double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

        std::vector<double> all;
        for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        auto pct = [&](double p) {
            // Truncates to an index in the sorted samples: with 250 samples, p50 reads index 125
            // and p99 index 247 (from 247.5). The min keeps p = 1 inside the list.
            return all.empty() ? 0.0 : all[std::min(all.size() - 1, std::size_t(p * all.size()))];
        };
        // Failed requests are in this count, in the rate and in the percentiles; read them
        // together with the failed counter.
        state.counters["requests"] = static_cast<double>(all.size());
        state.counters["rps"] = all.size() / elapsed;
        state.counters["p50_ms"] = pct(0.50);
        state.counters["p99_ms"] = pct(0.99);
        state.counters["failed"] = static_cast<double>(failures.load());
        // Reports the load window alone, leaving out thread start, sign-ins and the half-second
        // wait.
        state.SetIterationTime(elapsed);
    }
}

void BM_InventoryRead(benchmark::State& state) {
    run_load(state, false);
}
void BM_Purchase(benchmark::State& state) {
    run_load(state, true);
}

// One iteration is already a whole load run of many requests, so the library must not repeat it to
// reach its own minimum time.
BENCHMARK(BM_InventoryRead)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Purchase)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
