// Frame cost of the runtime's bookkeeping, tag lookups and message delivery.

#include <benchmark/benchmark.h>

#include "app/GameTypes.h"
#include "runtime/Component.h"
#include "runtime/Engine.h"
#include "runtime/Registry.h"
#include "runtime/Scene.h"

namespace {

using namespace runtime;

// Every benchmark builds a World and fills it before its timed loop, so that only one engine
// operation is measured: a frame step, a tag search or a message. World owns the type registry and
// the engine that reads it, and starts from an emptied scene. The component classes do almost
// nothing themselves, which leaves the runtime's own work as most of the measured time.
class Idle : public Component {
  public:
    static constexpr const char* type_name = "Bench::Idle";
    static void describe(TypeBuilder<Idle>&) {}
};

class Receiver : public Component {
  public:
    int total = 0;
    static constexpr const char* type_name = "Bench::Receiver";
    static void describe(TypeBuilder<Receiver>& t) {
        // Binds the string that BM_SendMessage sends to the member function; the two spellings
        // have to match.
        t.operation<int>("ApplyDamage", &Receiver::ApplyDamage);
    }
    void ApplyDamage(int amount) { total += amount; }
};

class Bystander : public Component {
  public:
    static constexpr const char* type_name = "Bench::Bystander";
    // Has an operation, but under another name, so a delivery of "ApplyDamage" also meets a
    // component with nothing to call.
    static void describe(TypeBuilder<Bystander>& t) { t.operation("Landing", &Bystander::Landing); }
    void Landing() {}
};

// The game's types and the bench's own.
struct Types {
    Registry registry;
    Types() {
        game::register_types(registry);
        registry.add<Idle>();
        registry.add<Receiver>();
        registry.add<Bystander>();
    }
    EngineOptions options() const {
        EngineOptions o;
        // Only the address goes into the options, so this Types has to outlive an engine built
        // from them.
        o.registry = &registry;
        return o;
    }
};

// An engine on the game's assets with the demo scene replaced by a bare one.
struct World {
    // Declared before the engine: members are built in this order and destroyed in reverse, so the
    // registry is filled first and goes last.
    Types types;
    Engine engine{types.options()};
    World() {
        engine.load_scene_now(engine.build_list().front());
        for (GameObject* root : engine.active_scene().root_objects())
            engine.destroy_immediate(root);
        engine.step(1.0f / 60.0f);
    }
};

void BM_FrameWith10000IdleComponents(benchmark::State& state) {
    World w;
    for (int i = 0; i < 1000; ++i) {
        GameObject& o = w.engine.create_object("o" + std::to_string(i));
        for (int k = 0; k < 10; ++k) o.add_component<Idle>();
    }
    w.engine.step(1.0f / 60.0f);  // run their first-run hooks
    for (auto _ : state) w.engine.step(1.0f / 60.0f);
    state.counters["components"] = static_cast<double>(w.engine.running_component_count());
}
BENCHMARK(BM_FrameWith10000IdleComponents)->Unit(benchmark::kMicrosecond);

void BM_FindAllWithTag20Of10000(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i) {
        GameObject& o = w.engine.create_object("o");
        // The test for 500 comes first, so 1500 is an "Enemy" although 3 divides it too. Indices
        // 0, 500, ... 9500 give the 20 matches.
        o.set_tag(i % 500 == 0 ? "Enemy" : (i % 3 == 0 ? "Scene" : "friend"));
    }
    // Lives outside the loop so that its storage can be reused between searches.
    std::vector<GameObject*> found;
    for (auto _ : state) {
        w.engine.find_all_with_tag("Enemy", found);
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["matches"] = static_cast<double>(found.size());
}
BENCHMARK(BM_FindAllWithTag20Of10000)->Unit(benchmark::kNanosecond);

void BM_FindAllWithTagReturningAList(benchmark::State& state) {
    World w;
    for (int i = 0; i < 10000; ++i)
        w.engine.create_object("o").set_tag(i % 500 == 0 ? "Enemy" : "Scene");
    // Here the timing includes creating and freeing the returned list.
    for (auto _ : state) benchmark::DoNotOptimize(w.engine.find_all_with_tag("Enemy"));
}
BENCHMARK(BM_FindAllWithTagReturningAList)->Unit(benchmark::kNanosecond);

// "ApplyDamage" to a jet-like object: one receiver among four components.
void BM_SendMessage(benchmark::State& state) {
    World w;
    GameObject& jet = w.engine.create_object("Jet");
    jet.add_component<Idle>();
    auto* receiver = jet.add_component<Receiver>();
    jet.add_component<Bystander>();
    jet.add_component<Idle>();
    for (auto _ : state) jet.send_message("ApplyDamage", 1);
    benchmark::DoNotOptimize(receiver->total);
}
BENCHMARK(BM_SendMessage)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
