/*
 * Checks a whole JSON script up front, sorts its steps by time, then runs the due ones as the
 * engine's frames begin. Actions live in a name-to-function map that the constructor fills and
 * add_action() extends; load() rejects names the map lacks, so an action has to be registered
 * before the script using it is loaded. A bad script throws DataError at load, while an action
 * that throws during play is logged and the steps after it still run.
 */
#include "runtime/ScriptPlayer.h"

#include <algorithm>

#include "runtime/Component.h"
#include "runtime/DataError.h"
#include "runtime/Engine.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/ObjectInspector.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/services/BackendWait.h"
#include "runtime/services/KeyValueStore.h"

namespace runtime {

namespace {

// Throws std::invalid_argument for a missing key as well as for a value of another type. During
// play, on_frame_begin() catches it and logs it with the step's time.
std::string text_of(const json& step, const char* key) {
    auto it = step.find(key);
    if (it == step.end() || !it->is_string())
        throw std::invalid_argument(std::string("needs a string \"") + key + "\"");
    return it->get<std::string>();
}

// "call": runs a registered operation on a component of an object by path,
// the way a button bound in scene data does.
void call_operation(Engine& engine, const json& step) {
    std::string path = text_of(step, "object");
    std::string type_name = text_of(step, "component");
    std::string operation = text_of(step, "operation");
    GameObject* target = engine.find(path);
    if (!target) throw std::invalid_argument("no active object \"" + path + "\"");
    const TypeInfo* type = engine.registry().find(type_name);
    if (!type) throw std::invalid_argument("unknown component type \"" + type_name + "\"");
    Component* c = target->get_component(*type);
    if (!c) throw std::invalid_argument("\"" + path + "\" has no " + type->name);
    // A step without "argument" passes a JSON null, and each overload decides whether it takes
    // that.
    json argument = step.value("argument", json());
    if (!c->type().has_operation(operation))
        throw std::invalid_argument("\"" + path + "\" " + c->type().name + " has no operation \"" +
                                    operation + "\"");
    // Searches from the component's own type up through its bases, and the first overload that
    // accepts the argument ends the search. A derived type's operation doesn't hide a base's
    // operation of the same name: when none of its overloads take the argument, the base's are
    // tried.
    for (const TypeInfo* t = &c->type(); t; t = t->base) {
        auto found = t->operations.find(operation);
        if (found == t->operations.end()) continue;
        for (const auto& overload : found->second) {
            if (overload.call_with_json(*c, argument)) return;
        }
    }
    throw std::invalid_argument("\"" + path + "\" " + c->type().name + ": no overload of \"" +
                                operation + "\" takes " + argument.dump());
}

void set_key(Engine& engine, const json& step) {
    KeyValueStore* store = engine.store();
    if (!store) throw std::invalid_argument("no key-value store in this run");
    std::string key = text_of(step, "key");
    const json& value = step.at("value");
    // Integers are tested first because is_number() is true for them too. So 3 is stored as an int
    // and 3.0 as a float.
    if (value.is_number_integer()) {
        store->set_int(key, value.get<int>());
    } else if (value.is_number()) {
        store->set_float(key, value.get<float>());
    } else if (value.is_string()) {
        store->set_string(key, value.get<std::string>());
    } else {
        throw std::invalid_argument("\"value\" is a number or a string");
    }
}

}  // namespace

ScriptPlayer::ScriptPlayer() {
    add_action("log", [](Engine&, const json& s) { Log::info(text_of(s, "text")); });
    add_action("call", call_operation);
    add_action("set", set_key);
    add_action("load_scene", [](Engine& e, const json& s) { e.load_scene(text_of(s, "scene")); });
    add_action("quit", [](Engine& e, const json&) { e.request_quit(); });
    add_action("inspect", ObjectInspector::inspect);
    add_action("wait_backend", wait_for_backend);
    add_action("wait_online", wait_for_online);
}

void ScriptPlayer::add_action(std::string name, Action action) {
    // Assignment replaces an existing entry, so registering a name again overrides the earlier
    // action, including a built-in one.
    actions_[std::move(name)] = std::move(action);
}

void ScriptPlayer::load_file(const std::string& file) {
    load(Resources::parse_json_file(file), file);
}

void ScriptPlayer::load(const json& script, const std::string& file_name) {
    file_ = file_name;
    auto actions = script.is_object() ? script.find("actions") : script.end();
    if (!script.is_object() || actions == script.end() || !actions->is_array())
        throw DataError(file_name, "", "actions", "a script holds a list \"actions\"");
    // Steps gather in a local list, so an invalid action that throws halfway leaves steps_ and
    // next_ as they were.
    std::vector<Step> steps;
    for (std::size_t i = 0; i < actions->size(); ++i) {
        const json& a = (*actions)[i];
        std::string where = "actions[" + std::to_string(i) + "]";
        if (!a.is_object()) throw DataError(file_name, "", where, "each action is an object");
        auto at = a.find("at");
        if (at == a.end() || !at->is_number() || at->get<double>() < 0)
            throw DataError(file_name, "", where + ".at", "needs a time in seconds, at least 0");
        auto what = a.find("do");
        if (what == a.end() || !what->is_string())
            throw DataError(file_name, "", where + ".do", "needs the action's name");
        if (!actions_.count(what->get<std::string>()))
            throw DataError(file_name, "", where + ".do",
                            "unknown action \"" + what->get<std::string>() + "\"");
        steps.push_back({at->get<double>(), what->get<std::string>(), a});
    }
    // The sort is stable so that steps with equal times run in the order the script lists them:
    // times 2, 1 (a), 1 (b) play as a, b, 2.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const Step& a, const Step& b) { return a.at < b.at; });
    steps_ = std::move(steps);
    next_ = 0;
}

void ScriptPlayer::on_frame_begin(Engine& engine) {
    const double now = engine.time_state().time;
    // The small tolerance absorbs rounding in summed frame times: adding 0.1 ten times in double
    // gives 0.9999999999999999, which still triggers a step at 1.0. The loop runs every step that
    // is due, so a long frame can play several.
    while (next_ < steps_.size() && steps_[next_].at <= now + 1e-9) {
        // next_ moves on before the action runs, so a failing step isn't tried again next frame. s
        // refers into steps_, so it is valid only while the action leaves that list alone.
        const Step& s = steps_[next_++];
        try {
            actions_.at(s.action)(engine, s.data);
            // Reached only when the action returned normally; a failed step shows up in the log
            // instead of as a "script" event.
            engine.emit("script", {{"do", s.action}, {"at", s.at}});
        } catch (const std::exception& e) {
            Log::error("Script " + file_ + ": action \"" + s.action + "\" at " +
                       std::to_string(s.at) + " s failed: " + e.what());
        }
    }
}

}  // namespace runtime
