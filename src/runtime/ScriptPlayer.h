#pragma once

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/EngineSystem.h"

namespace runtime {

using json = nlohmann::json;

// Plays a headless run's script: a JSON file {"actions": [{"at": seconds,
// "do": "<action>", ...}]}, each action run at the start of the first frame
// whose game time has reached "at". Services add their own actions (taps,
// keys, tilt) with add_action().
class ScriptPlayer : public EngineSystem {
  public:
    using Action = std::function<void(Engine&, const json& step)>;

    ScriptPlayer();

    // Throws DataError naming the file and the step for bad scripts.
    void load_file(const std::string& file);
    void load(const json& script, const std::string& file_name);
    void add_action(std::string name, Action action);
    bool finished() const { return next_ >= steps_.size(); }

    void on_frame_begin(Engine& engine) override;

  private:
    struct Step {
        double at = 0.0;
        std::string action;
        json data;
    };
    std::string file_;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::map<std::string, Action> actions_;
};

}  // namespace runtime
