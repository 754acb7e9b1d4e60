/*
 * Builds one JSON object per emitted event and passes it to the output stream, the listeners and,
 * while recording, the in-memory record, in that order.
 */
#include "runtime/EventLog.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <ostream>

namespace runtime {

EventLog::EventLog() = default;
EventLog::~EventLog() = default;

// Null turns line output off; listeners and recording carry on.
void EventLog::set_output(std::ostream* out) {
    out_ = out;
}

void EventLog::add_listener(Listener listener) {
    listeners_.push_back(std::move(listener));
}

std::vector<event_json> EventLog::recorded_of_type(std::string_view type) const {
    std::vector<event_json> found;
    for (const auto& e : recorded_) {
        if (e.value("type", "") == type) found.push_back(e);
    }
    return found;
}

void EventLog::emit(std::string_view type, event_json fields, double t, std::uint64_t frame) {
    event_json event = event_json::object();
    // Millisecond resolution keeps lines short and stable across runs.
    event["t"] = std::round(t * 1000.0) / 1000.0;
    event["frame"] = frame;
    event["type"] = type;
    // Merged last, so a field named t, frame or type replaces the value set above; null or other
    // non-object fields add nothing.
    if (fields.is_object()) {
        for (auto& [key, value] : fields.items()) event[key] = std::move(value);
    }
    if (out_) {
        *out_ << event.dump(-1, ' ', false, event_json::error_handler_t::replace) << '\n';
        out_->flush();
    }
    for (auto& listener : listeners_) listener(event);
    // The move empties the event, so this stays after the listeners, which cannot yet find it in
    // the record.
    if (recording_) recorded_.push_back(std::move(event));
}

}  // namespace runtime
