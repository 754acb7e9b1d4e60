/*
 * Holds a scene's objects in one flat vector, whatever their place in the hierarchy, and passes
 * ownership in and out through adopt() and release(). Both keep scene_index_ equal to the object's
 * slot, so removal needs no search.
 */
#include "runtime/Scene.h"

#include "runtime/Engine.h"
#include "runtime/GameObject.h"

namespace runtime {

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(engine), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() = default;

GameObject& Scene::create_object(std::string name, GameObject* parent) {
    auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& o = *object;
    adopt(std::move(object));
    engine_.on_object_created(o);
    if (parent) {
        o.set_parent(parent, false);
    } else {
        o.refresh_active_in_hierarchy();
    }
    return o;
}

std::vector<GameObject*> Scene::root_objects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects_) {
        if (!o->parent() && !o->destroyed_) roots.push_back(o.get());
    }
    return roots;
}

void Scene::adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->scene_index_ = objects_.size();
    objects_.push_back(std::move(object));
}

// The last object fills the gap: releasing slot 1 of 4 moves slot 3 there, so the order of
// objects_ is not kept. The object must belong to this scene.
std::unique_ptr<GameObject> Scene::release(GameObject& object) {
    std::size_t index = object.scene_index_;
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->scene_index_ = index;
    }
    objects_.pop_back();
    return owned;
}

}  // namespace runtime
