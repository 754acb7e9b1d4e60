/*
 * Enters the light into the engine's GraphicsWorld on enabling and takes it out on disabling or
 * destruction.
 */
#include "runtime/graphics/Light.h"

#include "runtime/Engine.h"
#include "runtime/graphics/GraphicsWorld.h"

namespace runtime {

Light::~Light() {
    // world_ is null after onDisable or once the world is gone, so nothing is removed twice.
    if (world_) world_->remove(*this);
}

void Light::describe(TypeBuilder<Light>& t) {
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity);
}

Vector3 Light::direction() const {
    return transform().forward();
}

void Light::onEnable() {
    engine().service<GraphicsWorld>().add(*this);
}

void Light::onDisable() {
    if (world_) world_->remove(*this);
}

}  // namespace runtime
