#include "modes/ModeSpawn.h"

#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Random.h"

namespace MAINCONTROLLER {

runtime::GameObject* SpawnAround(runtime::Engine& engine, const runtime::Template& t,
                                 const runtime::Vector3& base, int radius, const std::string& tag) {
    // The two axes are drawn separately, so the area is a square: radius 20 can put a jet about 28
    // away at a corner. Height stays that of `base`.
    const float x = static_cast<float>(runtime::Random::range(-radius, radius));
    const float z = static_cast<float>(runtime::Random::range(-radius, radius));
    runtime::GameObject* spawned =
        engine.instantiate(t, base + runtime::Vector3(x, 0.0f, z), runtime::Quaternion::identity());
    if (!spawned) return nullptr;
    // Set before the event below, so that it reports the final tag.
    if (!tag.empty()) spawned->set_tag(tag);
    engine.emit("spawn", {{"name", spawned->name()}, {"tag", spawned->tag()}});
    return spawned;
}

const runtime::Template* TemplateAt(const std::vector<runtime::Resource<runtime::Template>>& list,
                                    int index, const std::string& owner, const char* list_name) {
    // An index outside the list or an empty entry falls through to the search: index 7 in a list
    // of three gets the first filled entry and an error line.
    if (index >= 0 && index < static_cast<int>(list.size()) && list[index]) return &*list[index];
    for (const auto& entry : list) {
        if (!entry) continue;
        runtime::Log::error(owner + ": no " + list_name + " template for aircraft " +
                            std::to_string(index) + "; the first one stands in");
        return &*entry;
    }
    // Reached without a log line when the list has no filled entry.
    return nullptr;
}

}  // namespace MAINCONTROLLER
