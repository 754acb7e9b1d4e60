#pragma once

#include <functional>
#include <string>
#include <vector>

namespace runtime {

class Engine;

// The graphics quality levels of the game and the one in use, an engine
// service (engine.service<QualitySettings>()). The window applies a level
// when it changes; "apply expensive changes" says whether changes that
// stall a frame (anti-aliasing, texture sizes) may be made now.
class QualitySettings {
  public:
    using Listener = std::function<void(int level, bool apply_expensive_changes)>;

    explicit QualitySettings(Engine& engine);

    static QualitySettings& current();

    const std::vector<std::string>& names() const { return names_; }
    // Replaces the list (at least one name); the level is kept within it.
    void set_names(std::vector<std::string> names);
    int level() const { return level_; }
    const std::string& level_name() const { return names_[static_cast<std::size_t>(level_)]; }
    // A level outside the list is clamped to it, with a warning. Recorded in
    // the event log as "quality".
    void set_level(int level, bool apply_expensive_changes = true);
    bool last_change_expensive() const { return expensive_; }
    void add_listener(Listener listener) { listeners_.push_back(std::move(listener)); }

  private:
    Engine& engine_;
    std::vector<std::string> names_;
    int level_ = 0;
    bool expensive_ = false;
    std::vector<Listener> listeners_;
};

}  // namespace runtime
