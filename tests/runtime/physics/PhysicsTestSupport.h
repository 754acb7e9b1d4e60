/*
 * Lets a test build a small scene in a few calls, advance it by whole physics steps and read back
 * what was reported. PhysicsTest starts an engine with the physics types registered; its helpers
 * create objects in that engine and return references to their main component. A ContactLog
 * attached to an object turns the engine's callbacks into text lines that tests compare directly.
 * It can also throw or destroy objects during a callback, which lets tests disturb the world in
 * the middle of its reporting.
 */
#pragma once

// Scene-building helpers and a contact recorder for the physics tests.

#include <string>
#include <vector>

#include "../RuntimeTestSupport.h"
#include "runtime/physics/BoxCollider.h"
#include "runtime/physics/CapsuleCollider.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collision.h"
#include "runtime/physics/MeshCollider.h"
#include "runtime/physics/Physics.h"
#include "runtime/physics/PhysicsTypes.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/SphereCollider.h"
#include "runtime/physics/TerrainCollider.h"

namespace phys_test {

using namespace runtime;

// Writes every contact report it receives as "label:kind:other", and can be
// told to destroy things from inside a report.
class ContactLog : public Component {
  public:
    std::string label = "log";
    std::vector<std::string> lines;
    std::vector<Collision> collisions;  // copies of the records, in order
    // Destroys this object (immediately) on the n-th report (0 = never).
    int destroySelfOn = 0;
    // Destroyed (immediately) when a collision begins.
    Ref<GameObject> destroyOnEnter;
    bool throwOnReport = false;
    // Also receives every line (it outlives the component).
    std::vector<std::string>* echo = nullptr;

    static constexpr const char* type_name = "PhysicsTest::ContactLog";
    static void describe(TypeBuilder<ContactLog>& t) { t.field("label", &ContactLog::label); }

    // The line is stored and echoed before anything can throw or be destroyed, so the report that
    // causes the trouble is still on record.
    void note(const std::string& kind, const Collider& other) {
        lines.push_back(label + ":" + kind + ":" + other.game_object().name());
        if (echo) echo->push_back(lines.back());
        if (throwOnReport) throw std::runtime_error("report failed");
        // Counts lines of every kind together. With 3, an enter and a stay pass and the next
        // report destroys the object.
        if (destroySelfOn > 0 && static_cast<int>(lines.size()) == destroySelfOn)
            engine().destroy_immediate(&game_object());
    }
    void onCollisionEnter(const Collision& c) override {
        // Copied before note(), which may throw or destroy this object.
        collisions.push_back(c);
        note("enter", *c.collider);
        if (destroyOnEnter) engine().destroy_immediate(destroyOnEnter.get());
    }
    void onCollisionStay(const Collision& c) override {
        collisions.push_back(c);
        note("stay", *c.collider);
    }
    void onCollisionExit(const Collision& c) override {
        collisions.push_back(c);
        note("exit", *c.collider);
    }
    // Trigger reports bring a collider but no Collision, so they add a line and no record. Once
    // one has arrived, indexes into lines and collisions no longer match.
    void onTriggerEnter(Collider& other) override { note("trigger-enter", other); }
    void onTriggerExit(Collider& other) override { note("trigger-exit", other); }

    // The colons on both sides make the kind match as a whole: "enter" does not count
    // "gate:trigger-enter:Walker", where a dash stands before it.
    int count(const std::string& kind) const {
        int n = 0;
        for (const auto& l : lines) {
            if (l.find(":" + kind + ":") != std::string::npos) ++n;
        }
        return n;
    }
};

class PhysicsTest : public rt_test::RuntimeTest {
  protected:
    // The constructor runs before SetUp, so the engine starts with these types already known.
    // Derived fixtures may still add their own afterwards.
    PhysicsTest() {
        register_physics_types(registry);
        registry.add<ContactLog>();
    }
    void SetUp() override {
        RuntimeTest::SetUp();
        start();
    }

    // Looked up on every call, so it stays right when a test replaces the engine.
    PhysicsWorld& world() { return engine->service<PhysicsWorld>(); }

    // One frame of exactly one physics step.
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->step(engine->time_state().fixed_delta_time);
    }

    // The position is in world space even when a parent is given. The object is active on return,
    // so components added to it go live straight away.
    GameObject& make(const std::string& name, const Vector3& position = Vector3::zero(),
                     GameObject* parent = nullptr) {
        GameObject& o = engine->create_object(name, parent);
        o.transform().set_position(position);
        return o;
    }

    // A static box.
    BoxCollider& box(const std::string& name, const Vector3& position, const Vector3& size,
                     const Quaternion& rotation = Quaternion::identity()) {
        GameObject& o = make(name, position);
        // Inactive while being filled in, so size and rotation are set before the collider goes
        // live and no rebuild() is needed.
        o.set_active(false);
        o.transform().set_rotation(rotation);
        auto* b = o.add_component<BoxCollider>();
        b->size = size;
        o.set_active(true);
        return *b;
    }

    // A dynamic sphere without gravity unless asked.
    Rigidbody& ball(const std::string& name, const Vector3& position, float radius = 0.5f,
                    bool gravity = false) {
        GameObject& o = make(name, position);
        o.set_active(false);
        auto* s = o.add_component<SphereCollider>();
        s->radius = radius;
        auto* rb = o.add_component<Rigidbody>();
        rb->useGravity = gravity;
        // No angular damping, so a spin is not slowed by the body's own settings.
        rb->angularDrag = 0.0f;
        o.set_active(true);
        return *rb;
    }

    // A terrain of cols x rows samples of `height` spanning size_xz from corner.
    TerrainCollider& terrain(const std::string& name, const Vector3& corner, float size_xz,
                             float height = 0.0f, int cols = 9, int rows = 9) {
        GameObject& o = make(name, corner);
        o.set_active(false);
        auto* t = o.add_component<TerrainCollider>();
        t->columns = cols;
        // The row count is not stored on the collider; it follows from the number of heights and
        // the columns. Nine samples across 40 m make eight cells of 5 m.
        t->heights.assign(static_cast<std::size_t>(cols * rows), height);
        // A vertical size of 1 keeps heights in metres.
        t->size = Vector3(size_xz, 1.0f, size_xz);
        o.set_active(true);
        return *t;
    }

    // May be called more than once for the same object; labels then tell the logs apart.
    static ContactLog& log_on(GameObject& o, const std::string& label) {
        auto* l = o.add_component<ContactLog>();
        l->label = label;
        return *l;
    }
};

}  // namespace phys_test
