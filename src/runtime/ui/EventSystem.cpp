/*
 * Turns touch, mouse and keyboard input into events on interface components. A position is
 * resolved by raycast(), which tries open pop-ups and then the graphics in reverse drawing order;
 * handler_for() climbs from the hit object to the nearest component wanting the event. Each finger
 * has a Pointer from press to release that remembers who took the press, click and drag. Handlers
 * can call back into this class, so state is updated or copied before they run and pointers are
 * looked up again afterwards.
 */
#include "runtime/ui/EventSystem.h"

#include <algorithm>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/input/InputState.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/Graphic.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/PointerHandler.h"
#include "runtime/ui/RectMask.h"
#include "runtime/ui/RectTransform.h"
#include "runtime/ui/Selectable.h"

namespace runtime {

namespace {

// The starting clip before any mask: it spans -1e9 to 1e9 on both axes.
constexpr Rect kEverywhere{-1e9f, -1e9f, 2e9f, 2e9f};

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x_min(), b.x_min()), y0 = std::max(a.y_min(), b.y_min());
    const float x1 = std::min(a.x_max(), b.x_max()), y1 = std::min(a.y_max(), b.y_max());
    // Rectangles that do not overlap give size zero, not a negative one: spans 0 to 10 and 20 to
    // 30 give x 20 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Layout rectangles are in canvas units; the scale turns them into the pixels that pointer
// positions use.
Rect screen_rect_of(const GameObject& o) {
    const Rect r = RectTransform::rect_of(o);
    const float s = RectTransform::scale_of(o);
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

// Appends in drawing order, a parent before its children and earlier siblings before later ones.
// The clip is passed by value, so a mask narrows its own object and descendants but not its
// siblings.
void visit(const GameObject& o, Rect clip, std::vector<EventSystem::DrawItem>& out) {
    if (!o.active_in_hierarchy()) return;
    if (auto* mask = o.get_component<RectMask>(); mask && mask->is_active_and_enabled())
        clip = intersect(clip, screen_rect_of(o));
    for (const auto& c : o.components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (g && g->alive() && g->is_active_and_enabled())
            out.push_back({g, g->screen_rect(), clip});
    }
    for (const GameObject* child : o.children()) visit(*child, clip, out);
}

// Handlers are game code: a failure is logged and the event system goes on.
template <class F>
void send(const Ref<Component>& target, const char* what, F&& f) {
    Component* c = target.get();
    // An empty reference, or a component that is no pointer handler, is skipped silently, so
    // callers need not test their targets.
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (!h) return;
    try {
        f(*h);
    } catch (const std::exception& e) {
        Log::error(std::string("Exception in ") + what + " of " + c->type().name + " on " +
                   c->game_object().path() + ": " + e.what());
    }
}

}  // namespace

EventSystem::EventSystem(Engine& engine) : engine_(engine), input_(engine.service<InputState>()) {
    // The mouse has its own Pointer for hovering, kept outside pointers_.
    mouse_.id = -1;
    input_.add_listener(this);
}

// The input state was made first, so it is still there.
EventSystem::~EventSystem() {
    input_.remove_listener(this);
}

/* CANVASES AND LAYOUT */

void EventSystem::add_canvas(Canvas& canvas) {
    // Drops empty references, then ignores a canvas that is already listed, so its graphics are
    // not collected twice.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    for (const auto& c : canvases_)
        if (c.get() == &canvas) return;
    canvases_.emplace_back(&canvas);
}

void EventSystem::remove_canvas(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> EventSystem::canvases() const {
    std::vector<Canvas*> out;
    for (const auto& c : canvases_)
        if (c && c->is_active_and_enabled()) out.push_back(c.get());
    // The stable sort leaves canvases with equal sorting order in the order they were added.
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void EventSystem::collect_graphics(std::vector<DrawItem>& out) const {
    out.clear();
    for (Canvas* c : canvases()) visit(c->game_object(), kEverywhere, out);
}

GameObject* EventSystem::raycast(const Vector2& p) const {
    // The pop-up opened last is asked first. Its area is tested through popup_contains(), so it
    // can be hit where it has no graphic.
    for (auto it = popups_.rbegin(); it != popups_.rend(); ++it) {
        Component* c = it->get();
        auto* h = dynamic_cast<PointerHandler*>(c);
        if (h && c->is_active_and_enabled() && h->popup_contains(p)) return &c->game_object();
    }
    std::vector<DrawItem> items;
    collect_graphics(items);
    // Items are in drawing order, so going backwards finds the topmost one first. The clip test
    // keeps parts hidden by a mask from being hit.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->graphic->raycastTarget && it->clip.contains(p) && it->graphic->raycast(p))
            return &it->graphic->game_object();
    }
    return nullptr;
}

Component* EventSystem::handler_for(GameObject* hit, unsigned events) {
    // Climbing lets a label inside a button pass its press to the button. On one object, the first
    // matching component in list order wins.
    for (GameObject* o = hit; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (!c->alive() || !c->is_active_and_enabled()) continue;
            auto* h = dynamic_cast<PointerHandler*>(c.get());
            if (h && (h->pointer_events() & events)) return c.get();
        }
    }
    return nullptr;
}

/* FOCUS AND POP-UPS */

void EventSystem::set_selected(Selectable* selectable) {
    Selectable* old = selected_.get();
    if (old == selectable) return;
    // Stored before on_deselect() runs, so a handler that changes the selection again starts from
    // the new state.
    selected_.reset(selectable);
    if (old) old->on_deselect();
}

void EventSystem::open_popup(Component& popup) {
    // Opening a listed pop-up again moves it to the end, which makes it the topmost.
    close_popup(popup);
    popups_.emplace_back(&popup);
}

void EventSystem::close_popup(Component& popup) {
    std::erase_if(popups_, [&](const Ref<Component>& c) { return !c || c.get() == &popup; });
}

std::size_t EventSystem::open_popups() const {
    return static_cast<std::size_t>(
        std::count_if(popups_.begin(), popups_.end(), [](const Ref<Component>& c) { return c; }));
}

/* POINTERS */

EventSystem::Pointer* EventSystem::find_pointer(int id) {
    // The returned address points into the vector and does not survive an insertion or removal.
    for (auto& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void EventSystem::on_touch(const Touch& t) {
    switch (t.phase) {
        case TouchPhase::Began:
            pointer_down(t.finger_id, t.position);
            break;
        case TouchPhase::Moved:
            pointer_move(t.finger_id, t.position);
            break;
        case TouchPhase::Ended:
            pointer_up(t.finger_id, t.position, true);
            break;
        case TouchPhase::Canceled:
            // A cancelled touch still releases the press and ends a drag, but cannot click.
            pointer_up(t.finger_id, t.position, false);
            break;
        case TouchPhase::Stationary:
            break;
    }
}

void EventSystem::hover(Pointer& pointer, GameObject* hit) {
    Component* now = handler_for(hit, PointerHandler::Enter | PointerHandler::Exit);
    // Moving between two children of the same button resolves to the same handler, so it sends no
    // exit or enter.
    if (now == pointer.entered.get()) return;
    PointerEvent e;
    e.pointer_id = pointer.id;
    e.position = pointer.position;
    e.press_position = pointer.press_position;
    e.hovered.reset(hit);
    // Handlers may feed more input; `pointer` is not touched once they run.
    const Ref<Component> left = pointer.entered;
    const Ref<Component> entered(now);
    pointer.entered = entered;
    send(left, "on_pointer_exit", [&](PointerHandler& h) { h.on_pointer_exit(e); });
    send(entered, "on_pointer_enter", [&](PointerHandler& h) { h.on_pointer_enter(e); });
}

void EventSystem::pointer_down(int id, const Vector2& p) {
    // A second press with the same id first cancels the old one without a click, which keeps ids
    // unique in pointers_.
    if (find_pointer(id)) pointer_up(id, p, false);
    GameObject* hit = raycast(p);
    Pointer pointer;
    pointer.id = id;
    pointer.position = pointer.press_position = p;

    std::erase_if(popups_, [](const Ref<Component>& c) { return !c; });
    if (!popups_.empty()) {
        bool inside = false;
        // Only a hit on the pop-up's own object counts as inside; a hit on one of its children
        // does not.
        for (const auto& c : popups_) inside = inside || (hit && &c->game_object() == hit);
        if (!inside) {
            // The press only closes the pop-ups.
            auto open = popups_;
            for (const auto& c : open)
                send(c, "dismiss_popup", [](PointerHandler& h) { h.dismiss_popup(); });
            // Recorded without press, click or drag targets, so releasing this finger does not
            // activate what lies beneath.
            pointers_.push_back(pointer);
            return;
        }
    }

    Component* down = handler_for(hit, PointerHandler::Down);
    Component* click = handler_for(hit, PointerHandler::Click);
    Component* drag = handler_for(hit, PointerHandler::BeginDrag | PointerHandler::Drag);
    // An element that only handles clicks still owns the press, so it can lose it to a drag and is
    // compared with the focus below.
    pointer.press.reset(down ? down : click);
    pointer.click.reset(click);
    pointer.drag.reset(drag);

    // Pressing anything but the focused element clears the focus before on_pointer_down is sent.
    if (Selectable* focused = selected_.get(); focused && focused != pointer.press.get())
        set_selected(nullptr);
    pointers_.push_back(pointer);
    hover(pointers_.back(), hit);

    PointerEvent e;
    e.pointer_id = id;
    e.position = e.press_position = p;
    e.hovered.reset(hit);
    if (down) {
        Ref<Component> target(down);
        send(target, "on_pointer_down", [&](PointerHandler& h) { h.on_pointer_down(e); });
    }
}

void EventSystem::pointer_move(int id, const Vector2& p) {
    Pointer* pointer = find_pointer(id);
    // A move for a finger with no recorded press is ignored.
    if (!pointer) return;
    const Vector2 delta = p - pointer->position;
    pointer->position = p;
    GameObject* hit = raycast(p);
    hover(*pointer, hit);
    pointer = find_pointer(id);  // handlers may have pressed other fingers
    if (!pointer) return;

    PointerEvent e;
    e.pointer_id = id;
    e.position = p;
    e.delta = delta;
    e.press_position = pointer->press_position;
    e.hovered.reset(hit);
    // Distance is measured from the press, not from the last move: with a threshold of 10, two
    // moves of 6 the same way start the drag on the second.
    if (pointer->drag && !pointer->dragging &&
        (p - pointer->press_position).magnitude() >= drag_threshold) {
        pointer->dragging = true;
        Ref<Component> drag = pointer->drag;
        Ref<Component> press = pointer->press;
        e.dragging = true;
        send(drag, "on_begin_drag", [&](PointerHandler& h) { h.on_begin_drag(e); });
        // A drag taken on another element releases the press; one taken
        // beside the press on the same element (a knob that also switches
        // something while held) keeps it.
        if (press && press != drag && (!drag || &drag->game_object() != &press->game_object())) {
            send(press, "on_pointer_up", [&](PointerHandler& h) {
                // The press may belong to a component that asked only for clicks, so the Up flag
                // is tested first.
                if (h.pointer_events() & PointerHandler::Up) h.on_pointer_up(e);
            });
            // The handlers above may have changed pointers_, so the old address cannot be reused.
            if ((pointer = find_pointer(id))) {
                pointer->press.reset();
                pointer->eligible_for_click = false;
            }
        }
        pointer = find_pointer(id);
        if (!pointer) return;
    }
    // The move that starts a drag also sends on_drag, so its distance is not lost to the drag
    // handler.
    if (pointer->dragging) {
        e.dragging = true;
        Ref<Component> drag = pointer->drag;
        send(drag, "on_drag", [&](PointerHandler& h) { h.on_drag(e); });
    }
}

void EventSystem::pointer_up(int id, const Vector2& p, bool may_click) {
    Pointer* found = find_pointer(id);
    if (!found) return;
    // Copied and removed before any handler runs, so a handler that feeds new input with this id
    // starts a fresh pointer.
    Pointer pointer = *found;
    std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    pointer.position = p;
    GameObject* hit = raycast(p);

    PointerEvent e;
    e.pointer_id = id;
    e.position = p;
    e.press_position = pointer.press_position;
    e.hovered.reset(hit);
    e.dragging = pointer.dragging;
    send(pointer.press, "on_pointer_up", [&](PointerHandler& h) {
        if (h.pointer_events() & PointerHandler::Up) h.on_pointer_up(e);
    });
    // The drag handler hears the release too when it shares the press's
    // element, or when nothing took the press.
    if (pointer.drag && pointer.drag != pointer.press &&
        (!pointer.press || &pointer.drag->game_object() == &pointer.press->game_object()))
        send(pointer.drag, "on_pointer_up", [&](PointerHandler& h) {
            if (h.pointer_events() & PointerHandler::Up) h.on_pointer_up(e);
        });
    // A click needs a normal release, a press not lost to a drag, and a release that resolves to
    // the same click handler. Pressing one child of a button and releasing over another still
    // clicks.
    if (may_click && pointer.click && pointer.eligible_for_click &&
        handler_for(hit, PointerHandler::Click) == pointer.click.get())
        send(pointer.click, "on_pointer_click", [&](PointerHandler& h) { h.on_pointer_click(e); });
    // Sent after the up and click events, and also when the touch was cancelled.
    if (pointer.dragging)
        send(pointer.drag, "on_end_drag", [&](PointerHandler& h) { h.on_end_drag(e); });
    // With nothing hit there is no new handler, so the element this finger had entered receives
    // its exit.
    hover(pointer, nullptr);
}

/* MOUSE AND KEYBOARD */

void EventSystem::on_mouse_move(const Vector2& position) {
    mouse_.position = position;
    // Mouse movement only updates hovering; it neither presses nor drags.
    hover(mouse_, raycast(position));
}

void EventSystem::on_key(KeyCode key, bool down) {
    // Key releases are dropped; presses, like typed text, reach the selected element only if it is
    // an InputField.
    if (!down) return;
    if (auto* field = dynamic_cast<InputField*>(selected_.get())) field->press_key(key);
}

void EventSystem::on_text(std::string_view utf8) {
    if (auto* field = dynamic_cast<InputField*>(selected_.get())) field->type_text(utf8);
}

}  // namespace runtime
