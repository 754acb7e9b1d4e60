#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <vector>

namespace runtime {

using event_json = nlohmann::ordered_json;

// The JSON-lines record of a run: one object per line with "t" (simulated
// seconds since start), "frame" and "type", then the event's own fields.
// Sources that make or read events include <nlohmann/json.hpp> themselves.
class EventLog {
  public:
    using Listener = std::function<void(const event_json& event)>;

    EventLog();
    ~EventLog();

    // Events are written to `out` (not owned) as they happen; null stops.
    void set_output(std::ostream* out);
    void add_listener(Listener listener);
    // Keeps every event in memory (tests read them back).
    void set_recording(bool on) { recording_ = on; }
    const std::vector<event_json>& recorded() const { return recorded_; }
    std::vector<event_json> recorded_of_type(std::string_view type) const;

    void emit(std::string_view type, event_json fields, double t, std::uint64_t frame);

  private:
    std::ostream* out_ = nullptr;
    bool recording_ = false;
    std::vector<event_json> recorded_;
    std::vector<Listener> listeners_;
};

}  // namespace runtime
