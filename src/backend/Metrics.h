#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace backend {

// Request counts by status and latency histograms per route, rendered in the
// Prometheus text format for /metrics. Labels come from closed sets: the
// route is the service's own route name (or "unmatched"), the method one of
// HTTP's standard methods or "other", so no client can add series or text.
class Metrics {
  public:
    void record(std::string_view method, const std::string& route, int status, double seconds);
    std::string render() const;

    // The method as a label: a standard method's name, otherwise "other".
    static std::string method_label(std::string_view method);

  private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    struct Series {
        std::map<int, std::uint64_t> by_status;
        std::array<std::uint64_t, kBuckets.size()> buckets{};
        std::uint64_t count = 0;
        double sum = 0;
    };
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Series> series_;  // (route, method)
};

}  // namespace backend
