/*
 * Turns the JSON steps of a script into input. Each action checks its arguments, throwing
 * std::invalid_argument for a bad one, and then mostly feeds InputState, so scripted input follows
 * the same path as a device's; GUI presses and pausing go to their own services. Registration
 * wraps the actions in when_ready(), which runs them at once or posts them to the engine's main
 * queue. An immediate failure reaches the caller as an exception, a posted one is logged.
 */
#include "runtime/input/InputScriptActions.h"

#include <stdexcept>
#include <string>

#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/ScriptPlayer.h"
#include "runtime/input/InputState.h"
#include "runtime/services/Application.h"
#include "runtime/ui/GuiState.h"
#include "runtime/ui/InputField.h"
#include "runtime/ui/RectTransform.h"

namespace runtime {

namespace {

using Action = ScriptPlayer::Action;

[[noreturn]] void bad(const std::string& what) {
    throw std::invalid_argument(what);
}

double number(const json& step, const char* key) {
    auto it = step.find(key);
    if (it == step.end() || !it->is_number()) bad(std::string("needs a number \"") + key + "\"");
    return it->get<double>();
}

// The fallback covers only a missing key; a value that is present but not a number still throws.
double number_or(const json& step, const char* key, double fallback) {
    return step.contains(key) ? number(step, key) : fallback;
}

std::string text(const json& step, const char* key) {
    auto it = step.find(key);
    if (it == step.end() || !it->is_string()) bad(std::string("needs a string \"") + key + "\"");
    return it->get<std::string>();
}

Vector2 pair(const json& step, const char* key) {
    auto it = step.find(key);
    if (it == step.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
        !(*it)[1].is_number())
        bad(std::string("needs \"") + key + "\": [x, y]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

GameObject& shown_object(Engine& engine, const std::string& path) {
    GameObject* o = engine.find(path);
    if (!o) bad("no shown object \"" + path + "\"");
    return *o;
}

// The middle of an interface element on the screen.
Vector2 centre_of(Engine& engine, const std::string& path) {
    GameObject& o = shown_object(engine, path);
    if (!o.get_component<RectTransform>()) bad("\"" + path + "\" is not an interface element");
    const Rect r = RectTransform::rect_of(o);
    const float s = RectTransform::scale_of(o);
    // The scale turns interface units into screen pixels: a centre of (100, 50) at scale 2 becomes
    // (200, 100).
    return r.center() * s;
}

// A point given as "x" and "y", or as the middle of the element at "ui".
Vector2 where(Engine& engine, const json& step) {
    // An element wins over coordinates when a step gives both.
    if (step.contains("ui")) return centre_of(engine, text(step, "ui"));
    return {static_cast<float>(number(step, "x")), static_cast<float>(number(step, "y"))};
}

// Without a "finger" the result is -1, which makes InputState::drag() choose a free one.
int finger(const json& step) {
    if (!step.contains("finger")) return -1;
    double f = number(step, "finger");
    // The range is tested before the cast, so the conversion to int is always defined. 3.5 would
    // become 3, differs from it and is refused.
    if (f < 0 || f > 63 || f != static_cast<int>(f)) bad("\"finger\" is a whole number 0..63");
    return static_cast<int>(f);
}

KeyCode key_of(const json& step) {
    const std::string name = text(step, "key");
    auto key = key_from_name(name);
    if (!key) bad("no key named \"" + name + "\"");
    return *key;
}

// "down", "up" or (by default) "press": down now and up in the next frame.
std::string state_of(const json& step) {
    std::string s = step.contains("state") ? text(step, "state") : "press";
    if (s != "down" && s != "up" && s != "press") bad("\"state\" is \"down\", \"up\" or \"press\"");
    return s;
}

void tap(Engine& e, const json& s) {
    e.service<InputState>().tap(where(e, s), finger(s));
}

void hold(Engine& e, const json& s) {
    const double seconds = number(s, "seconds");
    if (seconds < 0) bad("\"seconds\" cannot be negative");
    e.service<InputState>().hold(where(e, s), seconds, finger(s));
}

void drag(Engine& e, const json& s) {
    Vector2 from, to;
    // The start is an element or "from". The end is "to_ui" if given, otherwise "by" relative to
    // the element or the absolute "to". An element centred at (200, 100) with "by" [0, 50] ends at
    // (200, 150).
    if (s.contains("ui")) {
        from = centre_of(e, text(s, "ui"));
        to = s.contains("to_ui") ? centre_of(e, text(s, "to_ui")) : from + pair(s, "by");
    } else {
        from = pair(s, "from");
        to = s.contains("to_ui") ? centre_of(e, text(s, "to_ui")) : pair(s, "to");
    }
    const double seconds = number_or(s, "seconds", 0.25);
    if (seconds < 0) bad("\"seconds\" cannot be negative");
    e.service<InputState>().drag(from, to, seconds, finger(s));
}

void key(Engine& e, const json& s) {
    InputState& input = e.service<InputState>();
    const KeyCode k = key_of(s);
    const std::string state = state_of(s);
    // "press" passes both tests. The down has to be fed first, because an up for a key that is not
    // held is dropped.
    if (state != "up") input.key_down(k);
    if (state != "down") input.key_up(k);  // after a down, shown in the next frame
}

void tilt(Engine& e, const json& s) {
    e.service<InputState>().set_acceleration({static_cast<float>(number_or(s, "x", 0)),
                                              static_cast<float>(number_or(s, "y", 0)),
                                              static_cast<float>(number_or(s, "z", 0))});
}

void axis(Engine& e, const json& s) {
    InputState& input = e.service<InputState>();
    const std::string name = text(s, "name");
    // InputState stores a device value under whatever name it gets, so a misspelt axis has to be
    // refused here to be noticed.
    if (!input.has_axis(name)) bad("no controller axis named \"" + name + "\"");
    input.set_device_axis(name, static_cast<float>(number(s, "value")));
}

void button(Engine& e, const json& s) {
    InputState& input = e.service<InputState>();
    const std::string name = text(s, "name");
    if (!input.has_button(name)) bad("no button named \"" + name + "\"");
    const std::string state = state_of(s);
    // Same order as in key(): down first, and the up of a "press" waits for the next frame.
    if (state != "up") input.device_button_down(name);
    if (state != "down") input.device_button_up(name);
}

void mouse(Engine& e, const json& s) {
    InputState& input = e.service<InputState>();
    if (s.contains("x") || s.contains("y")) input.mouse_move(where(e, s));
    if (s.contains("scroll")) input.mouse_wheel(static_cast<float>(number(s, "scroll")));
}

void type(Engine& e, const json& s) {
    const std::string path = text(s, "ui");
    auto* field = shown_object(e, path).get_component<InputField>();
    if (!field) bad("\"" + path + "\" is not an input field");
    if (!field->is_interactable()) bad("\"" + path + "\" cannot be used now");
    // Text events name no target, so the field is made active before any text is fed. Emptying it
    // makes the script's text replace the old content.
    field->activate();
    field->set_text("");
    InputState& input = e.service<InputState>();
    input.text_input(text(s, "text"));
    // Return follows unless "submit" is exactly false; leaving it out submits.
    if (!s.contains("submit") || s.at("submit") != false) {
        input.key_down(KeyCode::Return);
        input.key_up(KeyCode::Return);
    }
}

void press_gui(Engine& e, const json& s) {
    e.service<GuiState>().press(text(s, "label"));
}

void screen(Engine& e, const json& s) {
    const double w = number(s, "width"), h = number(s, "height");
    // Checked as doubles before the cast: 0.5 is refused, while 800.9 passes and becomes 800.
    if (w < 1 || h < 1 || w > 16384 || h > 16384) bad("a screen is 1..16384 pixels each way");
    e.service<InputState>().set_screen_size(static_cast<int>(w), static_cast<int>(h));
}

void app_pause(Engine& e, const json& s) {
    auto it = s.find("paused");
    if (it == s.end() || !it->is_boolean()) bad("needs \"paused\": true or false");
    e.service<Application>().set_paused(it->get<bool>());
}

// Services made for the first time while the engine walks its systems would
// join that walk; a run that has not made them yet gets the action at the
// end of the input phase instead.
Action when_ready(Action action, std::string name) {
    return [action = std::move(action), name = std::move(name)](Engine& e, const json& step) {
        // Both services are required whatever the action is, so one rule serves the whole table.
        if (e.find_service<InputState>() && e.find_service<GuiState>()) {
            action(e, step);
            return;
        }
        // The job runs after this call has returned, so it holds its own copies of the action,
        // name and step. The engine is held by reference and must outlive the queued job.
        e.main_queue().post([&e, action, name, step] {
            // The script player is no longer on the call stack when the job runs, so an exception
            // is logged here instead of passing into the queue.
            try {
                action(e, step);
            } catch (const std::exception& ex) {
                Log::error("Script: action \"" + name + "\" failed: " + ex.what());
            }
        });
    };
}

}  // namespace

void register_input_script_actions(ScriptPlayer& player) {
    const std::pair<const char*, Action> actions[] = {
        {"tap", tap},   {"hold", hold},     {"drag", drag},           {"key", key},
        {"tilt", tilt}, {"axis", axis},     {"button", button},       {"mouse", mouse},
        {"type", type}, {"screen", screen}, {"press_gui", press_gui}, {"app_pause", app_pause},
    };
    // The name serves twice: as the action's key in the player and as the label in the log message
    // of a posted failure.
    for (const auto& [name, action] : actions) player.add_action(name, when_ready(action, name));
}

}  // namespace runtime
