#pragma once

#include <string_view>
#include <vector>

#include "runtime/Ref.h"
#include "runtime/input/InputListener.h"
#include "runtime/math/Rect.h"
#include "runtime/math/Vector2.h"

namespace runtime {

class Canvas;
class Component;
class Engine;
class GameObject;
class Graphic;
class InputState;
class Selectable;

// The interface event system: turns fingers into pointer events for the
// canvases' elements, an engine service (engine.service<EventSystem>()).
//
// A finger that comes down hits the topmost shown graphic that takes hits
// (later canvases by sorting order over earlier ones, later siblings over
// earlier ones, inside the masks of its parents); inactive objects and
// disabled graphics are not there. The press goes to the first component,
// from the object hit upwards, that takes presses; its release to the same
// component; a click when the finger lifts over the element that took the
// press. Moving more than drag_threshold pixels starts a drag of the first
// component that takes drags (a drag taken on another element than the
// press, such as a scroll view under a button, releases the press without a
// click; two components of one element, one taking the press and one the
// drag, both keep the pointer and both hear its release, and a drag handler
// whose press nobody took hears the release too). Fingers enter and leave elements as they move; so
// does the mouse. Typed text and keys go to the focused input field.
class EventSystem : public InputListener {
  public:
    struct DrawItem {
        Graphic* graphic;
        Rect rect;  // screen pixels
        Rect clip;  // screen pixels; everything when not masked
    };

    explicit EventSystem(Engine& engine);
    ~EventSystem() override;

    /* CANVASES AND LAYOUT */
    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);
    // Enabled root canvases, back to front.
    std::vector<Canvas*> canvases() const;
    // Every shown graphic of every canvas, back to front (what the renderer draws).
    void collect_graphics(std::vector<DrawItem>& out) const;
    // The topmost object that takes a pointer at the screen point, or null.
    GameObject* raycast(const Vector2& screen_point) const;
    bool is_pointer_over_ui(const Vector2& screen_point) const { return raycast(screen_point); }
    // The first component from `hit` upwards that takes any of `events`.
    static Component* handler_for(GameObject* hit, unsigned events);

    float drag_threshold = 10.0f;

    /* FOCUS AND POP-UPS */
    Selectable* selected() const { return selected_.get(); }
    void set_selected(Selectable* selectable);
    void open_popup(Component& popup);
    void close_popup(Component& popup);
    std::size_t open_popups() const;
    std::size_t pointers_down() const { return pointers_.size(); }

    /* INPUT */
    void on_touch(const Touch& touch) override;
    void on_mouse_move(const Vector2& position) override;
    void on_key(KeyCode key, bool down) override;
    void on_text(std::string_view utf8) override;

  private:
    struct Pointer {
        int id = 0;
        Vector2 position;
        Vector2 press_position;
        Ref<Component> press, click, drag, entered;
        bool dragging = false;
        bool eligible_for_click = true;
    };

    void pointer_down(int id, const Vector2& p);
    void pointer_move(int id, const Vector2& p);
    void pointer_up(int id, const Vector2& p, bool may_click);
    void hover(Pointer& pointer, GameObject* hit);
    Pointer* find_pointer(int id);

    Engine& engine_;
    InputState& input_;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Component>> popups_;
    std::vector<Pointer> pointers_;
    Pointer mouse_;
    Ref<Selectable> selected_;
};

}  // namespace runtime
