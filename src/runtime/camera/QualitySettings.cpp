/*
 * Holds the quality level as an index into a list that is never empty. Both setters keep the index
 * inside it, which lets level_name() skip a range check.
 */
#include "runtime/camera/QualitySettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "runtime/Engine.h"
#include "runtime/Log.h"

namespace runtime {

QualitySettings::QualitySettings(Engine& engine)
    : engine_(engine), names_{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"} {}

QualitySettings& QualitySettings::current() {
    return Engine::current().service<QualitySettings>();
}

void QualitySettings::set_names(std::vector<std::string> names) {
    if (names.empty()) {
        Log::warning("Quality settings: the list of levels cannot be empty");
        return;
    }
    names_ = std::move(names);
    // Going from six names to three turns level 5 into 2; listeners are not told.
    level_ = std::min(level_, static_cast<int>(names_.size()) - 1);
}

void QualitySettings::set_level(int level, bool apply_expensive_changes) {
    const int last = static_cast<int>(names_.size()) - 1;
    if (level < 0 || level > last) {
        Log::warning("Quality settings: there is no level " + std::to_string(level) + "; using " +
                     std::to_string(std::clamp(level, 0, last)));
        level = std::clamp(level, 0, last);
    }
    level_ = level;
    expensive_ = apply_expensive_changes;
    engine_.emit(
        "quality",
        {{"level", level_}, {"name", level_name()}, {"expensive", apply_expensive_changes}});
    // The new level is already stored, so listeners can read it back. Calling a copy keeps the
    // loop valid if one adds another listener.
    auto listeners = listeners_;
    for (auto& l : listeners) l(level_, apply_expensive_changes);
}

}  // namespace runtime
