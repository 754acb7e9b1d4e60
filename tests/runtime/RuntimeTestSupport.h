#pragma once

// Small components and a scratch asset folder for the runtime's tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ExpectLogError.h"
#include "runtime/Component.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Registry.h"
#include "runtime/RuntimeTypes.h"
#include "runtime/Scene.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/ui/InterfaceTypes.h"

namespace rt_test {

using namespace runtime;

// Every hook a Recorder sees, as "label:hook", in order.
inline std::vector<std::string>& hook_log() {
    static std::vector<std::string> log;
    return log;
}

class Recorder : public Component {
  public:
    std::string label = "r";
    bool logFrames = true;

    static constexpr const char* type_name = "Test::Recorder";
    static void describe(TypeBuilder<Recorder>& t) {
        t.field("label", &Recorder::label);
        t.field("logFrames", &Recorder::logFrames);
    }
    void note(const char* hook) { hook_log().push_back(label + ":" + hook); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onFixedUpdate() override {
        if (logFrames) note("fixed");
    }
    void onUpdate() override {
        if (logFrames) note("update");
    }
    void onLateUpdate() override {
        if (logFrames) note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

struct Hit {
    int amount = 0;
    std::string from;
    static constexpr const char* type_name = "Test::Hit";
    static void describe(ValueTypeBuilder<Hit>& t) {
        t.field("amount", &Hit::amount);
        t.field("from", &Hit::from);
    }
};

// Receives messages and named calls; keeps what arrived.
class Target : public Component {
  public:
    enum class Stance { Calm = 0, Alert = 1, Fleeing = 4 };

    int health = 100;
    float speed = 1.5f;
    std::string title;
    Vector3 offset;
    std::vector<int> table;
    Hit lastHit;
    Ref<GameObject> buddy;
    Ref<Target> rival;
    Stance stance = Stance::Calm;
    std::vector<std::string> received;

    static constexpr const char* type_name = "Test::Target";
    static void describe(TypeBuilder<Target>& t) {
        t.field("health", &Target::health);
        t.field("speed", &Target::speed);
        t.field("title", &Target::title);
        t.field("offset", &Target::offset);
        t.field("table", &Target::table);
        t.field("lastHit", &Target::lastHit);
        t.field("buddy", &Target::buddy);
        t.field("rival", &Target::rival);
        t.field("stance", &Target::stance, {Stance::Calm, Stance::Alert, Stance::Fleeing});
        t.operation("Landing", &Target::Landing);
        t.operation<int>("ApplyDamage", &Target::ApplyDamageInt);
        t.operation<const Hit&>("ApplyDamage", &Target::ApplyDamageHit);
        t.operation<const std::string&>("Say", &Target::Say);
        t.operation("Tick", &Target::Tick);
    }
    void Landing() { received.push_back("Landing"); }
    void ApplyDamageInt(int amount) {
        health -= amount;
        received.push_back("int:" + std::to_string(amount));
    }
    void ApplyDamageHit(const Hit& hit) {
        health -= hit.amount;
        lastHit = hit;
        received.push_back("hit:" + std::to_string(hit.amount) + ":" + hit.from);
    }
    void Say(const std::string& text) { received.push_back("say:" + text); }
    void Tick() {
        received.push_back("tick@" + std::to_string(Engine::current().time_state().frame_count));
    }
};

// A kind of Target, as a flight model is a kind of damage receiver.
class ArmoredTarget : public Target {
  public:
    int armor = 5;
    static constexpr const char* type_name = "Test::ArmoredTarget";
    static void describe(TypeBuilder<ArmoredTarget>& t) {
        t.base<Target>();
        t.field("armor", &ArmoredTarget::armor);
    }
};

// Fails in its frame hook; destroys its own object when it hears "Landing".
class Saboteur : public Component {
  public:
    static constexpr const char* type_name = "Test::Saboteur";
    static void describe(TypeBuilder<Saboteur>& t) { t.operation("Landing", &Saboteur::Landing); }
    void onUpdate() override { throw std::runtime_error("kaput"); }
    void Landing() { engine().destroy_immediate(&game_object()); }
};

inline void register_test_types(Registry& r) {
    r.add_value<Hit>();
    r.add<Recorder>();
    r.add<Target>();
    r.add<ArmoredTarget>();
    r.add<Saboteur>();
}

// A throwaway asset folder: scenes/, resources/ and a build list.
class ScratchAssets {
  public:
    ScratchAssets() {
        char pattern[] = "/tmp/skyduel-assets-XXXXXX";
        root_ = mkdtemp(pattern);
        std::filesystem::create_directories(root_ / "scenes");
        std::filesystem::create_directories(root_ / "resources");
    }
    ~ScratchAssets() { std::filesystem::remove_all(root_); }

    void write(const std::string& relative, const std::string& text) {
        auto path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    void scenes(const std::vector<std::string>& names) {
        std::string list = "{\"scenes\": [";
        for (std::size_t i = 0; i < names.size(); ++i)
            list += (i ? ", \"" : "\"") + names[i] + "\"";
        write("scenes/scenes.json", list + "]}");
    }
    const std::filesystem::path& root() const { return root_; }

  private:
    std::filesystem::path root_;
};

// Each test has its own registry: the test types above, plus whatever a
// fixture or test adds before start().
class RuntimeTest : public ::testing::Test {
  protected:
    RuntimeTest() { register_test_types(registry); }
    void SetUp() override { hook_log().clear(); }
    // Starts an engine on the scratch assets with an empty running scene.
    Engine& start(const std::vector<std::string>& scenes = {"Empty"}) {
        assets.scenes(scenes);
        for (const auto& s : scenes) {
            if (!std::filesystem::exists(assets.root() / "scenes" / (s + ".json")))
                assets.write("scenes/" + s + ".json", "{\"objects\": []}");
        }
        EngineOptions o;
        o.asset_dir = assets.root();
        o.registry = &registry;
        engine = std::make_unique<Engine>(o);
        engine->load_scene_now(scenes.front());
        return *engine;
    }
    // Starts an engine as the game runs it, without loading a scene: a
    // key-value store in the asset folder (kept in `store`; `stored` writes
    // keys into it first), the interface services started, every event
    // recorded.
    Engine& start_game(const std::function<void(KeyValueStore&)>& stored = {}) {
        store = std::make_unique<KeyValueStore>(assets.root() / "store.db");
        if (stored) stored(*store);
        EngineOptions o;
        o.asset_dir = assets.root();
        o.registry = &registry;
        engine = std::make_unique<Engine>(o);
        engine->set_store(store.get());
        start_interface_services(*engine);
        engine->events().set_recording(true);
        return *engine;
    }
    Registry registry;
    ScratchAssets assets;
    std::unique_ptr<KeyValueStore> store;  // before the engine, which uses it to the end
    std::unique_ptr<Engine> engine;
};

}  // namespace rt_test
