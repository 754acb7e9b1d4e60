#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace runtime {

class Engine;
class GameObject;

// One loaded scene: owns its scene objects. The engine also keeps a
// persistent scene for objects marked to survive scene loads.
class Scene {
  public:
    Scene(Engine& engine, std::string name, int build_index);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }
    Engine& engine() const { return engine_; }

    // A new active object at the origin; its hooks run at once when the
    // scene is running.
    GameObject& create_object(std::string name, GameObject* parent = nullptr);

    std::vector<GameObject*> root_objects() const;
    std::size_t object_count() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // A scene that is still being built (loading) runs no hooks and is not
    // searched by the finders.
    bool running() const { return running_; }

  private:
    friend class Engine;
    friend class GameObject;
    friend class SceneBuilder;

    void adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> release(GameObject& object);

    Engine& engine_;
    std::string name_;
    int build_index_;
    bool running_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace runtime
