#pragma once

#include <vector>

namespace runtime {

class Engine;
class Environment;
class Light;
class Renderer;

// What the 3D view shows this frame: every visible renderer, the lights and
// the environment. An engine service; renderers, lights and environments add
// themselves while they are active and enabled, so drawing never walks the
// scene.
class GraphicsWorld {
  public:
    explicit GraphicsWorld(Engine& engine);
    ~GraphicsWorld();
    GraphicsWorld(const GraphicsWorld&) = delete;
    GraphicsWorld& operator=(const GraphicsWorld&) = delete;

    /* RENDERERS (in no particular order) */
    void add(Renderer& renderer);
    void remove(Renderer& renderer);
    const std::vector<Renderer*>& renderers() const { return renderers_; }

    /* LIGHTING */
    void add(Light& light);
    void remove(Light& light);
    const std::vector<Light*>& lights() const { return lights_; }
    // The brightest enabled light; null when there is none.
    Light* sun() const;

    void add(Environment& environment);
    void remove(Environment& environment);
    // The most recently enabled environment; null when there is none.
    Environment* environment() const;

  private:
    std::vector<Renderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<Environment*> environments_;
};

}  // namespace runtime
