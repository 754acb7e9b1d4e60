#pragma once

#include <string>
#include <string_view>

#include "runtime/Object.h"
#include "runtime/Routine.h"

namespace runtime {

class Collision;
class Collider;
class Engine;
class GameObject;
class Transform;
class TypeInfo;
struct OperationOverload;

// Base of every behaviour attached to a scene object. The runtime calls the
// hooks below; a component overrides the ones it needs. Public fields are set
// from scene data through the type's registration (see Registry.h).
class Component : public Object {
  public:
    ~Component() override;

    GameObject& game_object() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const;
    const TypeInfo& type() const { return *type_; }
    const std::string& tag() const;
    bool compare_tag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const { return running_; }

    template <class T>
    T* get_component() const;

    /* LIFECYCLE HOOKS, in the order the runtime calls them */
    virtual void onCreate() {}       // once, when its object is first active
    virtual void onEnable() {}       // each time it becomes active and enabled
    virtual void onStart() {}        // once, before its first frame hook
    virtual void onFixedUpdate() {}  // each physics step
    virtual void onUpdate() {}       // each frame
    virtual void onLateUpdate() {}   // each frame, after every onUpdate and the routines
    virtual void onGUI() {}          // the immediate-mode GUI pass
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}

    /* CONTACT HOOKS (called by the physics layer) */
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    /* TIMED ROUTINES */
    RoutineHandle start_routine(Routine routine);
    // A routine registered by name on this component's type (an unknown name
    // is an error in the log).
    RoutineHandle start_routine(std::string_view name);
    void stop_routine(RoutineHandle handle);
    // Stops the routines started by this name.
    void stop_routine(std::string_view name);
    void stop_all_routines();

    /* DELAYED AND REPEATED CALLS of a registered operation by name; a name
       the type does not register as an operation without argument is logged
       as an error naming the object, the component and the operation */
    void invoke(std::string_view operation, double delay_seconds);
    void invoke_repeating(std::string_view operation, double delay_seconds, double rate_seconds);
    void cancel_invoke(std::string_view operation);
    void cancel_invoke();
    bool is_invoking(std::string_view operation) const;
    bool is_invoking() const;

    // Calls a registered operation by name with no argument; false (and an
    // error in the log) when the type has no such operation.
    bool call(std::string_view operation);

  protected:
    Component() = default;

  private:
    // The type's operation of that name without argument; null, and an error
    // naming `what`, the operation, the type and the object, when it has none.
    const OperationOverload* plain_operation(std::string_view operation, const char* what) const;

    friend class GameObject;
    friend class Scene;
    friend class Engine;
    friend class SceneBuilder;

    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;  // onCreate has run
    bool running_ = false;  // onEnable has run and onDisable has not
    bool started_ = false;  // onStart has run
    bool destroy_pending_ = false;
    std::uint32_t update_slot_ = 0;  // index in the scene's frame list
};

}  // namespace runtime

// The object side comes after the class so each header sees the other whole.
#include "runtime/GameObject.h"

namespace runtime {

inline Transform& Component::transform() const {
    return owner_->transform();
}
inline Engine& Component::engine() const {
    return owner_->engine();
}
inline const std::string& Component::tag() const {
    return owner_->tag();
}
inline bool Component::compare_tag(std::string_view tag) const {
    return owner_->compare_tag(tag);
}
template <class T>
T* Component::get_component() const {
    return owner_->get_component<T>();
}

}  // namespace runtime
