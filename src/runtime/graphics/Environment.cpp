/*
 * Enters the engine's GraphicsWorld when enabled and leaves it when disabled or destroyed, going
 * through world_, which may be null.
 */
#include "runtime/graphics/Environment.h"

#include <cmath>

#include "runtime/Engine.h"
#include "runtime/graphics/GraphicsWorld.h"

namespace runtime {

Environment::~Environment() {
    // Covers destruction while still listed, which would leave the world with a dangling entry.
    if (world_) world_->remove(*this);
}

void Environment::describe(TypeBuilder<Environment>& t) {
    t.field("skyTopColor", &Environment::skyTopColor);
    t.field("skyHorizonColor", &Environment::skyHorizonColor);
    t.field("groundColor", &Environment::groundColor);
    t.field("sunSize", &Environment::sunSize);
    t.field("cloudCover", &Environment::cloudCover);
    t.field("cloudColor", &Environment::cloudColor);
    t.field("ambientSkyColor", &Environment::ambientSkyColor);
    t.field("ambientGroundColor", &Environment::ambientGroundColor);
    t.field("ambientIntensity", &Environment::ambientIntensity);
    t.field("fogColor", &Environment::fogColor);
    t.field("fogDensity", &Environment::fogDensity);
}

float Environment::fog_visibility(float distance) const {
    // At the default density, 2000 m gives d = 0.5 and about 78% of the surface colour; 4000 m
    // gives d = 1 and about 37%.
    float d = fogDensity * distance;
    return std::exp(-d * d);
}

void Environment::onEnable() {
    engine().service<GraphicsWorld>().add(*this);
}

void Environment::onDisable() {
    if (world_) world_->remove(*this);
}

}  // namespace runtime
