/*
 * Keeps the lists of renderers, lights and environments that drawing reads, without owning the
 * objects in them. Each object's world_ pointer mirrors its membership: add sets it, remove clears
 * it, and both return early when there is nothing to change.
 */
#include "runtime/graphics/GraphicsWorld.h"

#include <algorithm>

#include "runtime/graphics/Environment.h"
#include "runtime/graphics/Light.h"
#include "runtime/graphics/Renderer.h"

namespace runtime {

GraphicsWorld::GraphicsWorld(Engine&) {}

GraphicsWorld::~GraphicsWorld() {
    // The objects may outlive the world; with world_ null, their later clean-up skips the call to
    // remove.
    for (Renderer* r : renderers_) r->world_ = nullptr;
    for (Light* l : lights_) l->world_ = nullptr;
    for (Environment* e : environments_) e->world_ = nullptr;
}

void GraphicsWorld::add(Renderer& r) {
    if (r.world_ == this) return;
    r.world_ = this;
    r.slot_ = renderers_.size();
    renderers_.push_back(&r);
}

void GraphicsWorld::remove(Renderer& r) {
    if (r.world_ != this) return;
    // Swap with the last entry: constant time, order does not matter.
    Renderer* last = renderers_.back();
    // Removing slot 1 of 4 moves the entry of slot 3 there and sets its slot_ to 1. If r is the
    // last entry, it just overwrites itself.
    renderers_[r.slot_] = last;
    last->slot_ = r.slot_;
    renderers_.pop_back();
    r.world_ = nullptr;
}

void GraphicsWorld::add(Light& l) {
    if (l.world_ == this) return;
    l.world_ = this;
    lights_.push_back(&l);
}

void GraphicsWorld::remove(Light& l) {
    if (l.world_ != this) return;
    std::erase(lights_, &l);
    l.world_ = nullptr;
}

Light* GraphicsWorld::sun() const {
    Light* best = nullptr;
    for (Light* l : lights_) {
        // The strict comparison lets the light added first win a tie.
        if (!best || l->intensity > best->intensity) best = l;
    }
    return best;
}

void GraphicsWorld::add(Environment& e) {
    if (e.world_ == this) return;
    e.world_ = this;
    environments_.push_back(&e);
}

void GraphicsWorld::remove(Environment& e) {
    if (e.world_ != this) return;
    std::erase(environments_, &e);
    e.world_ = nullptr;
}

Environment* GraphicsWorld::environment() const {
    // Removing the newest environment brings back the one enabled before it.
    return environments_.empty() ? nullptr : environments_.back();
}

}  // namespace runtime
