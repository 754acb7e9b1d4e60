/*
 * Accumulates request counts and latencies per route and method, and prints them as Prometheus
 * text. Each record call updates one series, creating it on first use, and render walks the same
 * map. Both hold one mutex, so a scrape sees a request's status count, buckets, sum and total
 * together or not at all.
 */
#include "backend/Metrics.h"

#include <fmt/format.h>

namespace backend {

namespace {

// Label values are ours, but escaped all the same (\\, \", newline).
std::string escaped(const std::string& value) {
    std::string out;
    for (char c : value) {
        if (c == '\\' || c == '"') out.push_back('\\');
        // A raw newline would end the sample line early, so it becomes a backslash and an n, and
        // the raw character is skipped.
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace

// The comparison is case-sensitive, as HTTP methods are: "get" becomes "other".
std::string Metrics::method_label(std::string_view method) {
    static constexpr std::string_view kKnown[] = {"GET",     "HEAD",    "POST",  "PUT",  "DELETE",
                                                  "CONNECT", "OPTIONS", "TRACE", "PATCH"};
    for (std::string_view m : kKnown)
        if (method == m) return std::string(m);
    return "other";
}

void Metrics::record(std::string_view method, const std::string& route, int status,
                     double seconds) {
    std::string label = method_label(method);
    std::lock_guard lock(mutex_);
    Series& s = series_[{route, label}];
    ++s.by_status[status];
    ++s.count;
    s.sum += seconds;
    // Buckets are stored cumulatively, as the format expects: 0.03 s raises the six buckets from
    // 0.05 to 2.5, while 3 s raises none and shows only in `count`.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) ++s.buckets[i];
    }
}

std::string Metrics::render() const {
    std::lock_guard lock(mutex_);
    std::string out;
    out += "# HELP skyduel_http_requests_total Requests answered, by route and status.\n";
    out += "# TYPE skyduel_http_requests_total counter\n";
    for (const auto& [key, s] : series_) {
        for (const auto& [status, n] : s.by_status) {
            // Doubled braces are fmt's escape for the literal braces around the labels.
            out += fmt::format(
                "skyduel_http_requests_total{{route=\"{}\",method=\"{}\",status=\"{}\"}} {}\n",
                escaped(key.first), escaped(key.second), status, n);
        }
    }
    out += "# HELP skyduel_http_request_duration_seconds Time from routing to answer.\n";
    out += "# TYPE skyduel_http_request_duration_seconds histogram\n";
    // A second pass over the series, because the format wants the lines of one metric kept
    // together under its HELP and TYPE.
    for (const auto& [key, s] : series_) {
        std::string labels =
            fmt::format("route=\"{}\",method=\"{}\"", escaped(key.first), escaped(key.second));
        for (std::size_t i = 0; i < kBuckets.size(); ++i) {
            out += fmt::format("skyduel_http_request_duration_seconds_bucket{{{},le=\"{}\"}} {}\n",
                               labels, kBuckets[i], s.buckets[i]);
        }
        // The +Inf bucket covers every observation, so it must equal the _count line below; both
        // print s.count.
        out += fmt::format("skyduel_http_request_duration_seconds_bucket{{{},le=\"+Inf\"}} {}\n",
                           labels, s.count);
        out +=
            fmt::format("skyduel_http_request_duration_seconds_sum{{{}}} {:.6f}\n", labels, s.sum);
        out +=
            fmt::format("skyduel_http_request_duration_seconds_count{{{}}} {}\n", labels, s.count);
    }
    return out;
}

}  // namespace backend
