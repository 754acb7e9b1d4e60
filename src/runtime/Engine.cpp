/*
 * Drives the game: step() advances time and runs one frame's hooks, physics steps, routines and
 * drawing in a fixed order, while the other methods keep scenes, objects and lookup lists fit for
 * that loop. Scene changes asked for by load_scene wait for the next step, and destroy() queues
 * its work for the frame's end, so running code keeps valid pointers. The running_ list and each
 * component's update_slot_ describe the same position and must change together. Destroyed objects
 * pass through a graveyard list before their memory is released.
 */
#include "runtime/Engine.h"

#include <algorithm>

#include "runtime/Component.h"
#include "runtime/EngineSystem.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Registry.h"
#include "runtime/RoutineScheduler.h"
#include "runtime/Scene.h"
#include "runtime/SceneBuilder.h"
#include "runtime/Template.h"

namespace runtime {

namespace {
// Engines alive on this thread, newest last; the newest is current. A list,
// not a saved pointer, so engines may end in any order.
thread_local std::vector<Engine*> g_engines;
constexpr int kPersistentBuildIndex = -1;
// Objects built per frame by an asynchronous load.
constexpr std::size_t kObjectsPerFrame = 64;
}  // namespace

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      resources_(options_.asset_dir / "resources", options_.built_resource_dir),
      routines_(std::make_unique<RoutineScheduler>(*this)) {
    // Registered before the persistent scene is made, so that current() already finds this engine
    // from there on.
    g_engines.push_back(this);
    time_.fixed_delta_time = options_.fixed_delta_time;
    Random::init_state(options_.seed);
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", kPersistentBuildIndex);
    // Marked as running from the start, because for_each_object passes over scenes that are not.
    persistent_->running_ = true;

    std::filesystem::path list = options_.asset_dir / "scenes" / "scenes.json";
    // Without the list file the build list stays empty, and load_scene then rejects any name or
    // index. The order in the file gives the build indices.
    if (std::filesystem::exists(list)) {
        json data = Resources::parse_json_file(list);
        auto scenes = data.find("scenes");
        if (scenes == data.end() || !scenes->is_array())
            throw DataError(list.string(), "", "scenes", "expected the list of scene names");
        for (const auto& s : *scenes) {
            if (!s.is_string())
                throw DataError(list.string(), "", "scenes", "scene names are strings");
            build_list_.push_back(s.get<std::string>());
        }
    }
}

Engine::~Engine() {
    // Tear down without running game hooks: the program is ending.
    loads_.clear();
    // Routines are tied to components, so they go before the scenes that own those components.
    routines_.reset();
    active_.reset();
    persistent_.reset();
    graveyard_objects_.clear();
    // This list holds plain pointers and owns nothing. Once it is empty, a service that removes
    // itself while being torn down finds nothing to erase, which does no harm.
    systems_.clear();
    // Newest first: a later service may use an earlier one while it goes.
    while (!services_.empty()) services_.pop_back();
    // Done last, so that services can still reach this engine through current() while they end.
    std::erase(g_engines, this);
}

Engine& Engine::current() {
    if (g_engines.empty()) throw std::logic_error("no engine is running");
    return *g_engines.back();
}

Engine* Engine::current_or_null() {
    return g_engines.empty() ? nullptr : g_engines.back();
}

/* FRAME LOOP */

void Engine::step(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    // Scene changes happen here, before the frame's hooks, so that a component asking for a new
    // scene is not torn down while its own code runs.
    apply_pending_scene();
    for (std::size_t i = 0; i < loads_.size();) {
        // The copied pointer keeps the load alive during advance(), whose hooks may start further
        // loads and make the vector reallocate.
        auto load = loads_[i];
        if (load->advance(*this)) {
            loads_.erase(loads_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }

    time_.unscaled_delta_time = dt;
    time_.unscaled_time += dt;
    // A long frame is cut before scaling, so the game slows down instead of catching up with a
    // flood of physics steps. With a maximum of 0.1 and a time scale of 0.5, a dt of 0.4 gives a
    // delta_time of 0.05, while unscaled time still grows by 0.4.
    float capped = std::min(dt, time_.maximum_delta_time);
    time_.delta_time = capped * time_.time_scale;
    time_.time += time_.delta_time;

    for_each_system([&](EngineSystem& s) { s.on_frame_begin(*this); });
    main_queue_.drain();

    // First-run hooks come before a component's first physics step too.
    run_pending_starts();
    run_fixed_steps(time_.delta_time);
    // Components that appeared during the physics steps are started now; for_each_running would
    // otherwise leave them out of this frame's onUpdate.
    run_pending_starts();

    for_each_running(&Component::onUpdate, "onUpdate");
    routines_->resume_due(RoutineScheduler::Phase::Frame);
    routines_->run_due_invokes();
    for_each_running(&Component::onLateUpdate, "onLateUpdate");

    for_each_system([&](EngineSystem& s) { s.on_draw(*this); });
    for_each_system([&](EngineSystem& s) { s.on_gui_begin(*this); });
    for_each_running(&Component::onGUI, "onGUI");
    for_each_system([&](EngineSystem& s) { s.on_gui_end(*this); });
    // Runs after drawing but before the destroys, so what these routines destroy is still removed
    // in this frame.
    routines_->resume_due(RoutineScheduler::Phase::EndOfFrame);

    process_destroys();
    // Compacting moves components to other slots, so it must not happen while a loop over running_
    // is under way.
    compact_lists();
    for_each_system([&](EngineSystem& s) { s.on_frame_end(*this); });
    ++time_.frame_count;
}

// Spends the scaled time in whole fixed steps and keeps the remainder for the next frame. With a
// step of 0.02, a remainder of 0.015 and a new 0.03, two steps run and 0.005 is left.
void Engine::run_fixed_steps(float scaled_dt) {
    const double step = time_.fixed_delta_time;
    // Without this return a step of zero would never use up the accumulator, and the loop below
    // would not end.
    if (step <= 0.0) return;
    time_.fixed_accumulator += scaled_dt;
    // A small tolerance so 0.02 + 0.02 + 0.01 ... does not lose a step to rounding.
    while (time_.fixed_accumulator + 1e-7 >= step) {
        // When the tolerance let the step through, the remainder can fall slightly below zero; the
        // next frame's time makes up for it.
        time_.fixed_accumulator -= step;
        time_.fixed_time += step;
        time_.in_fixed_step = true;
        // Component hooks come first so that what they set counts in this same physics step;
        // routines waiting for a step resume after it.
        for_each_running(&Component::onFixedUpdate, "onFixedUpdate");
        for_each_system(
            [&](EngineSystem& s) { s.on_physics_step(*this, static_cast<float>(step)); });
        routines_->note_fixed_step();
        routines_->resume_due(RoutineScheduler::Phase::FixedStep);
        time_.in_fixed_step = false;
    }
}

// The quit request is tested between frames, so a frame in which the game quits still runs to its
// end.
void Engine::run_frames(int count, float dt) {
    for (int i = 0; i < count && !quit_requested_; ++i) step(dt);
}

void Engine::run_for(double seconds, float dt) {
    // The small margin keeps a rounding error in the summed time from costing one extra frame. dt
    // must be above zero, since only growing time or a quit ends the loop.
    double end = time_.unscaled_time + seconds - 1e-9;
    while (time_.unscaled_time < end && !quit_requested_) step(dt);
}

// Logs a standard exception instead of passing it on, so that one failing hook does not keep the
// others from running in this frame.
void Engine::call_hook(Component& c, void (Component::*hook)(), const char* hook_name) {
    if (!c.alive()) return;
    try {
        (c.*hook)();
    } catch (const std::exception& e) {
        Log::error(std::string("Exception in ") + c.type().name + "." + hook_name + " on " +
                   c.game_object().path() + ": " + e.what());
    }
}

void Engine::for_each_running(void (Component::*hook)(), const char* name) {
    // The count is fixed first, so components that start running during the pass wait for the next
    // one. Those that stop leave a null slot, which keeps the remaining indices valid.
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = running_[i];
        if (c && c->started_) call_hook(*c, hook, name);
    }
}

void Engine::run_pending_starts() {
    // Starting may create components that start in the same pass.
    for (int round = 0; round < 16 && !pending_starts_.empty(); ++round) {
        // The batch is swapped out so that an onStart hook can queue more components without
        // changing the vector being walked. They are taken in the next round, and after 16 rounds
        // what is left waits for the next call, so an endless chain cannot hang the frame.
        std::vector<Ref<Component>> batch;
        batch.swap(pending_starts_);
        for (const Ref<Component>& queued : batch) {
            Component* c = queued.get();
            // Passes over components that died or were switched off after being queued. One that
            // was enabled, disabled and enabled again is queued twice, and started_ stops the
            // second start.
            if (!c || !c->running_ || c->started_) continue;
            c->started_ = true;
            call_hook(*c, &Component::onStart, "onStart");
        }
    }
}

// Keeps running_ in step with a component's state. The caller has already changed the component's
// own flag and runs the matching hook afterwards.
void Engine::on_component_running(Component& c, bool running) {
    if (running) {
        c.update_slot_ = static_cast<std::uint32_t>(running_.size());
        running_.push_back(&c);
        ++running_count_;
        if (!c.started_) pending_starts_.emplace_back(&c);
    } else {
        // Comparing the slot's pointer makes sure that only this component's entry is cleared and
        // that the count drops once.
        if (c.update_slot_ < running_.size() && running_[c.update_slot_] == &c) {
            running_[c.update_slot_] = nullptr;
            --running_count_;
            lists_dirty_ = true;
        }
    }
}

std::size_t Engine::running_component_count() const {
    return running_count_;
}

// Closes the gaps left by stopped components without changing the order. From the slots first,
// null, second, third, the second moves to slot 1 and the third to slot 2, and the list shrinks to
// three.
void Engine::compact_lists() {
    if (!lists_dirty_) return;
    std::size_t out = 0;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        if (!running_[i]) continue;
        running_[i]->update_slot_ = static_cast<std::uint32_t>(out);
        running_[out++] = running_[i];
    }
    running_.resize(out);
    lists_dirty_ = false;
}

// Has its own exception guard because this hook takes an argument, which call_hook cannot pass.
// Running components are told even if their onStart has not run yet.
void Engine::notify_application_pause(bool paused) {
    const std::size_t count = running_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = running_[i];
        if (!c) continue;
        try {
            c->onApplicationPause(paused);
        } catch (const std::exception& e) {
            Log::error(std::string("Exception in ") + c->type().name +
                       ".onApplicationPause: " + e.what());
        }
    }
}

void Engine::for_each_system(const std::function<void(EngineSystem&)>& call) {
    // By index: a system may be added (a service made on first use) meanwhile.
    for (std::size_t i = 0; i < systems_.size(); ++i) call(*systems_[i]);
}

// Adding a system twice has no effect, and systems are called in the order they were added.
void Engine::add_system(EngineSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end())
        systems_.push_back(system);
}

void Engine::remove_system(EngineSystem* system) {
    std::erase(systems_, system);
}

void Engine::emit(std::string_view type) {
    emit(type, event_json::object());
}

void Engine::emit(std::string_view type, event_json fields) {
    // Events carry scaled game time and the frame number, so the stamp stands still while the time
    // scale is 0.
    events_.emit(type, std::move(fields), time_.time, time_.frame_count);
}

const Registry& Engine::registry() const {
    return options_.registry ? *options_.registry : Registry::program();
}

/* SCENES */

int Engine::build_index_of(std::string_view name) const {
    // If a name is listed twice, the first position wins; -1 means it is not listed.
    for (std::size_t i = 0; i < build_list_.size(); ++i) {
        if (build_list_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// Checks the name at once, so the caller gets the exception, but only records the request. A later
// request in the same frame replaces this one.
void Engine::load_scene(std::string_view name) {
    if (build_index_of(name) < 0)
        throw std::invalid_argument("scene \"" + std::string(name) + "\" is not in the build list");
    pending_scene_ = std::string(name);
}

void Engine::load_scene(int build_index) {
    if (build_index < 0 || build_index >= static_cast<int>(build_list_.size()))
        throw std::invalid_argument("no scene at build index " + std::to_string(build_index));
    pending_scene_ = build_list_[static_cast<std::size_t>(build_index)];
}

void Engine::apply_pending_scene() {
    if (pending_scene_.empty()) return;
    // The request is cleared before loading starts. A hook may then ask for another scene, which
    // waits for the next step, and a scene that fails is not tried again each frame.
    std::string name = std::move(pending_scene_);
    pending_scene_.clear();
    try {
        load_scene_now(name);
    } catch (const std::exception& e) {
        Log::error("Scene \"" + name + "\" could not be loaded: " + e.what());
    }
}

// Builds the new scene completely before the old one is unloaded, so that a bad file leaves the
// active scene in place. The objects are woken after the switch, so their first hooks already see
// the new scene as active.
Scene& Engine::load_scene_now(std::string_view name) {
    int index = build_index_of(name);
    if (index < 0)
        throw std::invalid_argument("scene \"" + std::string(name) + "\" is not in the build list");
    std::filesystem::path file = options_.asset_dir / "scenes" / (std::string(name) + ".json");
    json data = Resources::parse_json_file(file);
    auto scene = std::make_unique<Scene>(*this, std::string(name), index);
    SceneBuilder builder(*this, *scene, file.string());
    try {
        auto objects = data.find("objects");
        if (!data.is_object() || objects == data.end() || !objects->is_array())
            throw DataError(file.string(), "", "objects", "a scene file holds a list \"objects\"");
        for (const auto& o : *objects) builder.build_root(o);
        builder.resolve();
    } catch (...) {
        // Discarding must come before the rethrow, which destroys the half-built scene that the
        // builder works on.
        builder.discard();
        throw;
    }
    switch_to(std::move(scene));
    builder.wake();
    return *active_;
}

std::shared_ptr<SceneLoad> Engine::load_scene_async(std::string_view name) {
    if (build_index_of(name) < 0)
        throw std::invalid_argument("scene \"" + std::string(name) + "\" is not in the build list");
    auto load = std::shared_ptr<SceneLoad>(new SceneLoad(std::string(name)));
    // The engine and the caller share the load: step() advances it while the caller can watch it
    // through the returned pointer.
    loads_.push_back(load);
    return load;
}

// The old scene is unloaded while active_ still points to it, so its closing hooks run with it as
// the active scene.
void Engine::switch_to(std::unique_ptr<Scene> scene) {
    if (active_) unload(*active_);
    active_ = std::move(scene);
    active_->running_ = true;
    time_.level_load_time = time_.time;
    emit("scene", {{"scene", active_->name()}, {"build_index", active_->build_index()}});
}

void Engine::unload(Scene& scene) {
    // Systems are told first, while the scene's objects are still alive.
    for_each_system([&](EngineSystem& s) { s.on_scene_unloading(*this, scene); });
    for (GameObject* root : scene.root_objects()) {
        // A hook run for an earlier root may have destroyed this one or moved it to another scene,
        // so both are checked.
        if (root->alive() && &root->scene() == &scene) destroy_now(root);
    }
    // What is queued for objects of other scenes (the persistent one) stays.
    std::erase_if(destroy_queue_, [](const Ref<Object>& o) { return !o; });
    std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return !d.object; });
    std::erase_if(pending_starts_, [](const Ref<Component>& c) { return !c; });
    scene.running_ = false;
    // Everything here is dead: release it now, before the scene goes.
    graveyard_objects_.clear();
    // Ownership moves to the graveyard, so the memory outlasts the scene and is released when the
    // graveyard is next cleared.
    for (auto& o : scene.objects_) {
        if (o) graveyard_objects_.push_back(std::move(o));
    }
    scene.objects_.clear();
    compact_lists();
}

Scene& Engine::active_scene() {
    if (!active_) throw std::logic_error("no scene is loaded");
    return *active_;
}

Scene& Engine::persistent_scene() {
    return *persistent_;
}

SceneLoad::SceneLoad(std::string name) : name_(std::move(name)) {}

// What a load keeps from one frame to the next. The parsed data must stay because later slices
// still read their roots from it.
struct SceneLoad::State {
    json data;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuilder> builder;
    std::size_t next_root = 0;
    std::size_t total_roots = 0;
    bool built = false;
};

// Does one frame's share of the load: parse the file, build roots in slices, wait for permission,
// then switch. Returns true once there is nothing left to do, after success and failure alike, and
// step() then drops the load.
bool SceneLoad::advance(Engine& engine) {
    if (done_) return true;
    if (!state_) state_ = std::make_shared<State>();
    State& s = *state_;
    std::filesystem::path file = engine.options_.asset_dir / "scenes" / (name_ + ".json");
    try {
        if (!s.scene) {
            // Parsed on the main thread in the first frame, then built a slice
            // per frame: the frames a load takes depend only on the scene, so
            // headless runs replay exactly.
            s.data = Resources::parse_json_file(file);
            auto objects = s.data.find("objects");
            if (!s.data.is_object() || objects == s.data.end() || !objects->is_array())
                throw DataError(file.string(), "", "objects",
                                "a scene file holds a list \"objects\"");
            s.total_roots = objects->size();
            s.scene = std::make_unique<Scene>(engine, name_, engine.build_index_of(name_));
            s.builder = std::make_unique<SceneBuilder>(engine, *s.scene, file.string());
            progress_ = 0.05f;
            return false;
        }
        if (!s.built) {
            const json& objects = s.data["objects"];
            std::size_t start_count = s.builder->built_count();
            // The limit is tested between roots only, and a root is built whole. If 60 objects are
            // done in this frame and the next root brings 30, the slice ends at 90.
            while (s.next_root < s.total_roots &&
                   s.builder->built_count() - start_count < kObjectsPerFrame) {
                s.builder->build_root(objects[s.next_root++]);
            }
            // Building covers the range from 0.05 to 0.9: with 5 of 10 roots done the progress is
            // 0.475. An empty scene counts as fully built, which also avoids dividing by zero.
            progress_ =
                0.05f + 0.85f * (s.total_roots == 0 ? 1.0f
                                                    : static_cast<float>(s.next_root) /
                                                          static_cast<float>(s.total_roots));
            if (s.next_root < s.total_roots) return false;
            s.builder->resolve();
            s.built = true;
            progress_ = 0.9f;
        }
        // A finished scene waits here, with progress at 0.9, until activation is allowed; each
        // frame until then returns false.
        if (!allow_activation) return false;
        engine.switch_to(std::move(s.scene));
        s.builder->wake();
        progress_ = 1.0f;
        done_ = true;
        // This frees the state that s refers to, so s must not be used after it.
        state_.reset();
        return true;
    } catch (const std::exception& e) {
        error_ = e.what();
        Log::error("Scene \"" + name_ + "\" could not be loaded: " + error_);
        // There is no builder yet if the failure came from reading or checking the file.
        if (s.builder) s.builder->discard();
        done_ = true;
        state_.reset();
        return true;
    }
}

/* OBJECTS */

GameObject& Engine::create_object(std::string name, GameObject* parent) {
    return active_scene().create_object(std::move(name), parent);
}

GameObject* Engine::instantiate(const Template& t, const Vector3& position,
                                const Quaternion& rotation, GameObject* parent) {
    // The pose is set after the parent is attached and before the object wakes, so onCreate
    // already finds it in place.
    return build_instance(t, parent, [&](GameObject& root) {
        root.transform().set_position_and_rotation(position, rotation);
    });
}

GameObject* Engine::instantiate(const Template& t, GameObject* parent) {
    // Without a pose the template's own local pose applies under the parent.
    return build_instance(t, parent, [](GameObject&) {});
}

// Builds the template in the parent's scene, or in the active scene without a parent, so children
// of a persistent object are persistent-scene objects too. Bad template data is logged and gives
// null, so callers must check the result.
GameObject* Engine::build_instance(const Template& t, GameObject* parent,
                                   const std::function<void(GameObject&)>& place) {
    Scene& target = parent ? parent->scene() : active_scene();
    SceneBuilder builder(*this, target, t.file);
    GameObject* root = nullptr;
    try {
        root = &builder.build_template_root(t);
        builder.resolve();
    } catch (const std::exception& e) {
        builder.discard();
        Log::error(std::string("Template could not be instantiated: ") + e.what());
        return nullptr;
    }
    if (parent) root->set_parent(parent, false);
    place(*root);
    // Waking comes last because it lets the game's hooks run, and they should find the object with
    // its parent and pose.
    builder.wake();
    return root;
}

// Moves the whole hierarchy, even when given a child, since a child cannot live in another scene
// than its parent. Calling it again for a kept hierarchy does nothing.
void Engine::keep_across_scene_loads(GameObject& object) {
    GameObject& root = object.root();
    if (root.persistent_ || root.destroyed_) return;
    if (&object != &root)
        Log::warning("Only whole hierarchies survive scene loads; keeping \"" + root.path() + "\"");
    move_to_scene(root, *persistent_);
}

void Engine::move_to_scene(GameObject& subtree, Scene& to) {
    std::vector<GameObject*> tree{&subtree};
    // Collects the subtree level by level. The list grows while it is walked, so it is read by
    // index.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        for (GameObject* c : tree[i]->children_) tree.push_back(c);
    }
    for (GameObject* o : tree) {
        Scene& from = *o->scene_;
        // Only ownership changes hands; parents, children and the objects' addresses stay as they
        // are.
        if (&from != &to) to.adopt(from.release(*o));
        o->persistent_ = &to == persistent_.get();
    }
}

void Engine::destroy(Object* object, double delay) {
    if (!object || !object->alive()) return;
    if (delay > 0.0) {
        // The delay counts in scaled game time, so it stands still while the time scale is 0. The
        // reference turns null if the object dies earlier by another way.
        delayed_destroys_.push_back({time_.time + delay, Ref<Object>(object)});
        return;
    }
    if (auto* o = dynamic_cast<GameObject*>(object)) {
        // The pending flag keeps an object from being queued twice. A delayed request does not set
        // it, so the object can still be destroyed sooner.
        if (o->destroy_pending_) return;
        o->destroy_pending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->destroy_pending_) return;
        c->destroy_pending_ = true;
    }
    destroy_queue_.emplace_back(object);
}

// Runs the closing hooks within this call and marks the object dead, but its memory stays until a
// later clean-up.
void Engine::destroy_immediate(Object* object) {
    if (!object || !object->alive()) return;
    destroy_now(object);
}

// Works in three stages: delayed destroys that are due join the queue, the queue is carried out
// with its hooks, and the dead objects and components are then removed from their scenes.
void Engine::process_destroys() {
    for (auto& d : delayed_destroys_) {
        if (d.object && time_.time + 1e-6 >= d.at) {
            destroy(d.object.get());
            d.object.reset();
        }
    }
    std::erase_if(delayed_destroys_, [](const DelayedDestroy& d) { return !d.object; });
    // Destroy hooks may queue more destroys; they are handled in this pass.
    // By index and by copy: destroying may add to the queue meanwhile.
    for (std::size_t i = 0; i < destroy_queue_.size(); ++i) {
        if (Object* object = destroy_queue_[i].get()) destroy_now(object);
    }
    destroy_queue_.clear();
    // Components queued to start that died this frame go before their memory.
    std::erase_if(pending_starts_, [](const Ref<Component>& c) { return !c; });

    graveyard_objects_.clear();
    auto purge = [this](Scene& scene) {
        for (std::size_t i = 0; i < scene.objects_.size();) {
            GameObject* o = scene.objects_[i].get();
            if (o->destroyed_) {
                // Dead objects are only collected here and released after both scenes are done, so
                // no destructor runs while an object list is being walked.
                graveyard_objects_.push_back(scene.release(*o));
                continue;  // release moved the last object into slot i
            }
            // Components destroyed on their own are freed here while their object lives on.
            std::erase_if(o->components_,
                          [](const std::unique_ptr<Component>& c) { return !c->alive(); });
            ++i;
        }
    };
    if (active_) purge(*active_);
    purge(*persistent_);
    graveyard_objects_.clear();
}

void Engine::destroy_now(Object* object) {
    if (auto* o = dynamic_cast<GameObject*>(object)) {
        if (o->destroyed_) return;
        destroy_object_tree(*o);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (!c->alive()) return;
        destroy_component(*c);
    }
}

// Ends one component in a fixed order: routines and delayed calls stop, onDisable runs if it was
// running, then onDestroy if onCreate ever ran. It must stay alive until the end, because
// call_hook passes over dead components.
void Engine::destroy_component(Component& c) {
    if (!c.alive()) return;
    c.destroy_pending_ = true;
    routines_->stop_all(c);
    routines_->cancel_invoke(c, {});
    if (c.running_) {
        c.running_ = false;
        on_component_running(c, false);
        call_hook(c, &Component::onDisable, "onDisable");
    }
    if (c.created_) call_hook(c, &Component::onDestroy, "onDestroy");
    // The two hooks above may have started new routines, so they are stopped once more.
    routines_->stop_all(c);
    c.end_life();
}

// Destroys an object's own components first and then its children, so a parent's onDestroy can
// still reach living children.
void Engine::destroy_object_tree(GameObject& o) {
    if (o.destroyed_) return;
    o.destroy_pending_ = true;
    for (auto& c : o.components_) destroy_component(*c);
    // Copied because each child erases itself from children_ as it is destroyed.
    auto children = o.children_;
    for (GameObject* child : children) destroy_object_tree(*child);
    o.destroyed_ = true;
    o.active_in_hierarchy_ = false;
    if (o.parent_) std::erase(o.parent_->children_, &o);
    o.parent_ = nullptr;
    o.children_.clear();
    on_object_destroyed(o);
    o.end_life();
}

// Takes back an object that was built but not woken, so no hooks run. It handles this one object
// and does not go on to its children.
void Engine::discard_built(GameObject& o) {
    if (o.destroyed_) return;
    o.destroyed_ = true;
    for (auto& c : o.components_) c->end_life();
    if (o.parent_) std::erase(o.parent_->children_, &o);
    o.parent_ = nullptr;
    on_object_destroyed(o);
    o.end_life();
    Scene& scene = *o.scene_;
    graveyard_objects_.push_back(scene.release(o));
}

/* FINDING */

void Engine::on_object_created(GameObject& o) {
    // Untagged objects are left out of the index, so a search for that tag finds nothing.
    if (o.tag_ != "Untagged") tag_index_[o.tag_].push_back(&o);
}

// Called once tag_ already holds the new value, which is why the old one is passed in to find the
// former entry.
void Engine::on_tag_changed(GameObject& o, const std::string& old_tag) {
    if (old_tag != "Untagged") {
        auto it = tag_index_.find(old_tag);
        if (it != tag_index_.end()) std::erase(it->second, &o);
    }
    if (o.tag_ != "Untagged") tag_index_[o.tag_].push_back(&o);
}

void Engine::on_object_destroyed(GameObject& o) {
    if (o.tag_ == "Untagged") return;
    auto it = tag_index_.find(o.tag_);
    if (it != tag_index_.end()) std::erase(it->second, &o);
}

// Returns the first active object in the order in which the objects received the tag, or null.
GameObject* Engine::find_with_tag(std::string_view tag) const {
    auto it = tag_index_.find(std::string(tag));
    if (it == tag_index_.end()) return nullptr;
    for (GameObject* o : it->second) {
        if (o->active_in_hierarchy_) return o;
    }
    return nullptr;
}

// Empties and refills the caller's vector, so that repeated searches can reuse its memory.
void Engine::find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const {
    out.clear();
    auto it = tag_index_.find(std::string(tag));
    if (it == tag_index_.end()) return;
    for (GameObject* o : it->second) {
        if (o->active_in_hierarchy_) out.push_back(o);
    }
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    find_all_with_tag(tag, out);
    return out;
}

void Engine::for_each_object(const std::function<void(GameObject&)>& visit,
                             bool include_inactive) const {
    auto walk = [&](const Scene* scene) {
        if (!scene || !scene->running_) return;
        // Index loop over a snapshot size: visitors must not create objects.
        for (std::size_t i = 0; i < scene->objects_.size(); ++i) {
            GameObject* o = scene->objects_[i].get();
            // Destroyed objects stay in the list until the frame's end, so they must be filtered
            // out here.
            if (o->destroyed_ || o->dormant_) continue;
            if (!include_inactive && !o->active_in_hierarchy_) continue;
            visit(*o);
        }
    };
    walk(active_.get());
    walk(persistent_.get());
}

// Finds an object by name or by a path of names. "Ship/Gun" matches a Gun directly under a Ship at
// any depth, while "/Ship/Gun" also requires that Ship has no parent. The active scene is searched
// before the persistent one, and the first match wins.
GameObject* Engine::find(std::string_view name_or_path) const {
    if (name_or_path.empty()) return nullptr;
    bool from_root = name_or_path.front() == '/';
    std::string_view path = from_root ? name_or_path.substr(1) : name_or_path;
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        auto slash = path.find('/', start);
        // For the last part slash is npos, so the length reaches past the end and substr takes
        // what is left.
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    GameObject* found = nullptr;
    for_each_object([&](GameObject& o) {
        if (found || o.name() != parts.back()) return;
        const GameObject* at = &o;
        // Climbs from the object towards the root, comparing the path from its second-last part
        // back to its first.
        for (std::size_t i = parts.size() - 1; i-- > 0;) {
            at = at->parent_;
            if (!at || at->name() != parts[i]) return;
        }
        // Here at is the object matching the first part, so a leading slash demands that it be a
        // root.
        if (from_root && at->parent_) return;
        found = &o;
    });
    return found;
}

}  // namespace runtime
