#include "runtime/graphics/Renderer.h"

#include "runtime/Engine.h"
#include "runtime/graphics/GraphicsWorld.h"

namespace runtime {

Renderer::~Renderer() {
    // The engine tears scenes down without hooks; leave no dangling entry.
    if (world_) world_->remove(*this);
}

void Renderer::onEnable() {
    engine().service<GraphicsWorld>().add(*this);
}

void Renderer::onDisable() {
    if (world_) world_->remove(*this);
}

}  // namespace runtime
