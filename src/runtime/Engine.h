#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "runtime/EventLog.h"
#include "runtime/MainLoopQueue.h"
#include "runtime/Ref.h"
#include "runtime/Resources.h"
#include "runtime/Routine.h"
#include "runtime/Time.h"
#include "runtime/Transform.h"

namespace runtime {

class Component;
class EngineSystem;
class GameObject;
class KeyValueStore;
class Object;
class Registry;
class RoutineScheduler;
class Scene;
class SceneLoad;
struct Template;

struct EngineOptions {
    std::filesystem::path asset_dir = SKYDUEL_ASSET_DIR;
    // Resources the build makes (the spoken narration), found after asset_dir's.
    std::filesystem::path built_resource_dir = SKYDUEL_BUILT_RESOURCE_DIR;
    std::uint64_t seed = 1;
    float fixed_delta_time = 0.02f;
    // The component types scenes are built from; null: Registry::program().
    const Registry* registry = nullptr;
};

// The game runtime: scenes, the frame loop, time, routines, delayed calls,
// resources and the services that take part in each frame. One engine is
// current at a time; the static finders and Time answer for it.
class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static Engine* current_or_null();

    /* FRAME LOOP */
    // One frame of `dt` seconds:
    //   pending scene switch -> scene loads in progress -> input (systems)
    //   -> main-loop queue -> first-run hooks -> N physics steps (step hooks,
    //   physics, contacts, routines waiting for a step) -> first-run hooks
    //   -> frame hooks -> routines and delayed calls -> after-update hooks
    //   -> drawing and immediate-mode GUI -> end-of-frame routines
    //   -> deferred destroys -> frame counter + 1
    void step(float dt);
    void run_frames(int count, float dt);
    // Runs frames of `dt` until `seconds` of game time have passed or quit.
    void run_for(double seconds, float dt);

    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    Time::State& time_state() { return time_; }
    const Time::State& time_state() const { return time_; }

    /* SCENES */
    // The build list (assets/scenes/scenes.json); index 0 is the first scene.
    const std::vector<std::string>& build_list() const { return build_list_; }
    int build_index_of(std::string_view name) const;
    // Switches at the start of the next frame. Throws std::invalid_argument
    // for a name that is not in the build list.
    void load_scene(std::string_view name);
    void load_scene(int build_index);
    // Loads and switches now (start-up, tests). Throws DataError on bad data.
    Scene& load_scene_now(std::string_view name);
    // Builds over several frames; progress() climbs to 0.9 while building and
    // reaches 1 when the scene has been switched to.
    std::shared_ptr<SceneLoad> load_scene_async(std::string_view name);
    Scene& active_scene();
    Scene& persistent_scene();
    bool has_active_scene() const { return static_cast<bool>(active_); }

    /* OBJECTS */
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    GameObject* instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                            GameObject* parent = nullptr);
    GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
    // Marks for destruction at the end of this frame (or after `delay`).
    void destroy(Object* object, double delay = 0.0);
    // Destroys now: hooks run and references turn false at once.
    void destroy_immediate(Object* object);
    // Moves the object's whole hierarchy into the persistent scene.
    void keep_across_scene_loads(GameObject& object);
    // Moves an object and its children into another scene (a hierarchy
    // always lives in one scene).
    void move_to_scene(GameObject& subtree, Scene& to);

    /* FINDING (active objects of running scenes) */
    GameObject* find(std::string_view name_or_path) const;
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // The same without allocating: clears and fills `out`.
    void find_all_with_tag(std::string_view tag, std::vector<GameObject*>& out) const;
    template <class T>
    T* find_object_of_type(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> find_objects_of_type(bool include_inactive = false) const;
    void for_each_object(const std::function<void(GameObject&)>& visit,
                         bool include_inactive = false) const;

    /* SERVICES */
    const Registry& registry() const;
    Resources& resources() { return resources_; }
    EventLog& events() { return events_; }
    void emit(std::string_view type);
    void emit(std::string_view type, event_json fields);
    MainLoopQueue& main_queue() { return main_queue_; }
    RoutineScheduler& routines() { return *routines_; }
    // The device's key-value store; set by the program at start-up.
    KeyValueStore* store() const { return store_; }
    void set_store(KeyValueStore* store) { store_ = store; }
    // Systems are not owned; they take part in every frame in the order added.
    void add_system(EngineSystem* system);
    void remove_system(EngineSystem* system);
    template <class T>
    T* system() const;
    // An engine-owned service (the physics world, the input state, ...),
    // created on first use with T(Engine&). One that is an EngineSystem also
    // takes part in every frame. Services outlive the scenes, so components
    // may still reach them while being destroyed.
    template <class T>
    T& service();
    template <class T>
    T* find_service() const;
    // Tells every running component that the application paused or resumed.
    void notify_application_pause(bool paused);

    /* BOOKKEEPING used by GameObject, Component and the scene builder */
    void on_component_running(Component& c, bool running);
    void on_tag_changed(GameObject& o, const std::string& old_tag);
    void on_object_created(GameObject& o);
    void on_object_destroyed(GameObject& o);
    void call_hook(Component& c, void (Component::*hook)(), const char* hook_name);
    // Drops an object built for a load that failed; no hooks have run on it.
    void discard_built(GameObject& o);
    std::size_t running_component_count() const;

  private:
    friend class SceneLoad;
    void apply_pending_scene();
    void switch_to(std::unique_ptr<Scene> scene);
    void unload(Scene& scene);
    void run_pending_starts();
    void for_each_system(const std::function<void(EngineSystem&)>& call);
    void run_fixed_steps(float scaled_dt);
    void for_each_running(void (Component::*hook)(), const char* name);
    void process_destroys();
    void destroy_now(Object* object);
    GameObject* build_instance(const Template& t, GameObject* parent,
                               const std::function<void(GameObject&)>& place);
    void destroy_object_tree(GameObject& o);
    void destroy_component(Component& c);
    void compact_lists();

    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
    EngineOptions options_;
    Time::State time_;
    Resources resources_;
    EventLog events_;
    MainLoopQueue main_queue_;
    std::unique_ptr<RoutineScheduler> routines_;
    KeyValueStore* store_ = nullptr;
    std::vector<EngineSystem*> systems_;
    bool quit_requested_ = false;

    std::vector<std::string> build_list_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::string pending_scene_;
    std::vector<std::shared_ptr<SceneLoad>> loads_;

    // Components whose hooks run each frame, in the order they started running.
    // Raw pointers: a component leaves this list (and the tag index its
    // object) the moment it stops running or is destroyed.
    std::vector<Component*> running_;
    std::size_t running_count_ = 0;
    std::unordered_map<std::string, std::vector<GameObject*>> tag_index_;

    // Lists that outlive the moment they are filled hold handles: a component
    // destroyed after it was queued to start, or an object gone before its
    // queued or delayed destroy comes up, is skipped, never touched.
    std::vector<Ref<Component>> pending_starts_;
    struct DelayedDestroy {
        double at;
        Ref<Object> object;
    };
    std::vector<DelayedDestroy> delayed_destroys_;
    std::vector<Ref<Object>> destroy_queue_;
    // Destroyed objects whose memory is released at the end of the frame, so
    // loops in flight never touch freed memory.
    std::vector<std::unique_ptr<GameObject>> graveyard_objects_;
    bool lists_dirty_ = false;
};

// Loading a scene over several frames.
class SceneLoad {
  public:
    const std::string& scene_name() const { return name_; }
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    // A failed load leaves the current scene in place; error() says why.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    // When false the load stops at 0.9 until it is set again.
    bool allow_activation = true;

  private:
    friend class Engine;
    struct State;
    explicit SceneLoad(std::string name);
    // Advances one frame's worth of work; true when finished.
    bool advance(Engine& engine);

    std::string name_;
    float progress_ = 0.0f;
    bool done_ = false;
    std::string error_;
    std::shared_ptr<State> state_;
};

}  // namespace runtime

#include "runtime/Engine.inl"
