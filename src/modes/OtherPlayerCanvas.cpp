/*
 * Keeps a name tag on the scene's canvas lined up with a jet in the 3D world. onStart spawns the
 * tag, looks up its child widgets by name and sets colour and text once. onUpdate then calls
 * place, which projects the jet to the screen, decides whether the tag shows and refreshes the
 * distance. The tag is parented to the canvas and not to the jet, so onDestroy has to remove it.
 */
#include "modes/OtherPlayerCanvas.h"

#include <fmt/format.h>

#include "battle/GAME_MANAGER.h"
#include "runtime/Engine.h"
#include "runtime/Time.h"
#include "runtime/camera/Camera.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

void OtherPlayerCanvas::describe(runtime::TypeBuilder<OtherPlayerCanvas>& t) {
    t.field("tagtemplate", &OtherPlayerCanvas::tagtemplate);
    t.field("othername", &OtherPlayerCanvas::othername);
    t.field("bar", &OtherPlayerCanvas::bar);
    t.field("barFilled", &OtherPlayerCanvas::barFilled);
    t.field("Friend", &OtherPlayerCanvas::Friend);
    t.field("Name", &OtherPlayerCanvas::Name);
    t.field("Distance", &OtherPlayerCanvas::Distance);
    t.field("player", &OtherPlayerCanvas::player);
    t.field("dis", &OtherPlayerCanvas::dis);
    t.field("isactive", &OtherPlayerCanvas::isactive);
}

namespace {

// The scene's canvas: the root canvas named "Canvas", else the first root one.
runtime::GameObject* scene_canvas(runtime::Engine& engine) {
    runtime::GameObject* first = nullptr;
    for (runtime::Canvas* c : engine.find_objects_of_type<runtime::Canvas>()) {
        if (!c->is_root()) continue;
        // A root canvas with this name wins at once; `first` is only the fallback. With no root
        // canvas the result is null and onStart spawns no tag.
        if (c->game_object().name() == "Canvas") return &c->game_object();
        if (!first) first = &c->game_object();
    }
    return first;
}

template <class T>
T* part(runtime::GameObject& tag, const char* name) {
    // Null when either the child or the component is missing, so a tag template may leave out a
    // widget; the callers test each result.
    runtime::GameObject* child = tag.find_child(name);
    return child ? child->get_component<T>() : nullptr;
}

}  // namespace

void OtherPlayerCanvas::onStart() {
    runtime::GameObject* canvas = scene_canvas(engine());
    if (tagtemplate && canvas) bar = engine().instantiate(*tagtemplate, canvas);
    if (bar) {
        barFilled = part<runtime::Image>(*bar, "bar");
        Name = part<runtime::Text>(*bar, "Name");
        Distance = part<runtime::Text>(*bar, "Distance");
        // Read from the tag itself, so place() calls set_active only when the wanted state differs
        // from the real one.
        isactive = bar->active_self();
    }
    player = engine().find_with_tag("Player");
    if (barFilled) {
        constexpr float alpha = 100.0f / 255.0f;
        barFilled->color = Friend ? runtime::Color(0, 1, 0, alpha) : runtime::Color(1, 0, 0, alpha);
    }
    if (Name) Name->set_text(othername);
}

void OtherPlayerCanvas::onUpdate() {
    // Odd frames are skipped, which halves the projection and text work. The test on bar also lets
    // place() dereference it unchecked.
    if (runtime::Time::frame_count() % 2 != 0 || !bar) return;
    place();
}

void OtherPlayerCanvas::place() {
    runtime::Camera* camera = runtime::Camera::main();
    if (!camera) return;
    const runtime::Vector3 screen = camera->world_to_screen_point(transform().position());
    if (auto* rect = bar->get_component<runtime::RectTransform>())
        rect->set_screen_position(runtime::Vector2(screen.x, screen.y + kRaise));
    // The tag stands above the whole canvas, so it also hides under the pause
    // panel and once the battle is over, where it would cover their windows.
    const GAME_MANAGER* battle = GAME_MANAGER::instance.get();
    const bool covered = battle && (battle->_scenestate == GAME_MANAGER::SceneState::paused ||
                                    battle->gameover_started());
    // A negative z means the jet is behind the camera, where x and y give no usable position. The
    // early return skips the distance work too.
    if (screen.z < 0.0f || covered) {
        if (isactive) bar->set_active(false);
        isactive = false;
        return;
    }
    // The player's jet is replaced at each respawn.
    if (!player) player = engine().find_with_tag("Player");
    if (player) {
        dis = runtime::Vector3::distance(transform().position(), player->transform().position());
        // Seven significant digits without trailing zeros: 250 shows as "250 M", 1234.5678 as
        // "1234.568 M".
        if (Distance) Distance->set_text(fmt::format("{:.7g} M", dis));
    }
    if (!isactive) bar->set_active(true);
    isactive = true;
}

void OtherPlayerCanvas::onDestroy() {
    if (bar) engine().destroy(bar.get());
}

}  // namespace MAINCONTROLLER
