/*
 * Builds the JSON actions that drive a headless run and reads its "inspect" events back. Each step
 * builder passes through at(), which stamps the time. A Seen then gathers the inspections around
 * one moment, so a test can ask only about objects its script inspected then.
 */
#pragma once

// The steps of a headless run's script, and what its inspections saw.

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ScenarioSupport.h"

namespace scenario {

inline nlohmann::json at(double t, nlohmann::json step) {
    step["at"] = t;
    return step;
}
inline nlohmann::json tap(double t, const std::string& ui) {
    return at(t, {{"do", "tap"}, {"ui", ui}});
}
inline nlohmann::json wait_backend(double t) {
    return at(t, {{"do", "wait_backend"}});
}
inline nlohmann::json wait_online(double t) {
    return at(t, {{"do", "wait_online"}});
}
inline nlohmann::json inspect(double t, const std::string& object) {
    return at(t, {{"do", "inspect"}, {"object", object}, {"children", true}});
}
inline nlohmann::json call(double t, const std::string& object, const std::string& component,
                           const std::string& operation, nlohmann::json argument = nullptr) {
    nlohmann::json step = {
        {"do", "call"}, {"object", object}, {"component", component}, {"operation", operation}};
    // A null argument is left out of the step altogether instead of being written as null.
    if (!argument.is_null()) step["argument"] = argument;
    return at(t, step);
}

// What the inspections from `t` to `t + window` of the run showed: objects by path.
class Seen {
  public:
    // Seen(run, 1.0) takes events from just under 1.0 to 1.05. If a path was inspected twice in
    // that window, the later event replaces the earlier one.
    Seen(const Run& run, double t, double window = 0.05) {
        for (const auto& e : run.of_type("inspect")) {
            const double when = e.value("t", -1.0);
            if (when < t - 1e-6 || when > t + window) continue;
            objects_[e.value("object", "")] = e;
            for (const auto& c : e.value("children", nlohmann::json::array())) {
                objects_[c.value("object", "")] = c;
                children_.push_back(c);
            }
        }
    }
    nlohmann::json object(const std::string& path) const {
        auto it = objects_.find(path);
        if (it != objects_.end()) return it->second;
        // A path that was not inspected fails the test here. The empty object returned makes
        // active() read false, so an EXPECT_FALSE on a mistyped path cannot pass unnoticed.
        ADD_FAILURE() << "no inspect of " << path;
        return nlohmann::json::object();
    }
    bool active(const std::string& path) const { return object(path).value("active", false); }
    nlohmann::json fields(const std::string& path, const std::string& type) const {
        for (const auto& c : object(path).value("components", nlohmann::json::array()))
            if (c.value("type", "") == type) return c["fields"];
        return nlohmann::json::object();
    }
    std::string text(const std::string& path) const {
        return fields(path, "UI::Text").value("text", "(no label)");
    }
    // Every child inspected, also those that share a name.
    const std::vector<nlohmann::json>& children() const { return children_; }

  private:
    std::map<std::string, nlohmann::json> objects_;
    std::vector<nlohmann::json> children_;
};

}  // namespace scenario
