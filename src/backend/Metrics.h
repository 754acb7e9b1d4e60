#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace backend {

// Request counts by status and latency histograms per route, rendered in the
// Prometheus text format for /metrics.
class Metrics {
  public:
    void record(const std::string& method, const std::string& route, int status, double seconds);
    std::string render() const;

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
