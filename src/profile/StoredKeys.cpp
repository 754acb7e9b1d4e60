#include "profile/StoredKeys.h"

#include <stdexcept>

#include "runtime/Engine.h"
#include "runtime/services/KeyValueStore.h"

namespace MAINCONTROLLER {

namespace keys {

namespace {
std::string numbered(int aircraft, std::string_view kind) {
    return std::to_string(aircraft) + std::string(kind);
}
}  // namespace

std::string CurrentBodyColor(std::string_view aircraft_name) {
    return "CurrentBodyColor" + std::string(aircraft_name);
}
std::string CurrentRim(std::string_view aircraft_name) {
    return "CurrentRim" + std::string(aircraft_name);
}
std::string CanonID(int aircraft) {
    return numbered(aircraft, "CanonID");
}
std::string MissileID(int aircraft) {
    return numbered(aircraft, "MissileID");
}
std::string AgmID(int aircraft) {
    return numbered(aircraft, "AgmID");
}
std::string WingID(int aircraft) {
    return numbered(aircraft, "WingID");
}
std::string ArmorID(int aircraft) {
    return numbered(aircraft, "ArmorID");
}
std::string ReactorID(int aircraft) {
    return numbered(aircraft, "ReactorID");
}
std::string achievementunlocked(int index) {
    return "achievementunlocked" + std::to_string(index);
}

}  // namespace keys

runtime::KeyValueStore& Stored::store() {
    runtime::KeyValueStore* s = runtime::Engine::current().store();
    if (!s) throw std::logic_error("the game runs without a key-value store");
    return *s;
}

bool Stored::has(std::string_view key) {
    return store().has_key(key);
}
void Stored::remove(std::string_view key) {
    store().delete_key(key);
}

int Stored::get(const StoredKey<int>& key) {
    return store().get_int(key.name, key.fallback);
}
int Stored::get(const StoredKey<int>& key, int fallback) {
    return store().get_int(key.name, fallback);
}
float Stored::get(const StoredKey<float>& key) {
    return store().get_float(key.name, key.fallback);
}
float Stored::get(const StoredKey<float>& key, float fallback) {
    return store().get_float(key.name, fallback);
}
std::string Stored::get(const StoredKey<std::string_view>& key) {
    return store().get_string(key.name, key.fallback);
}
std::string Stored::get(const StoredKey<std::string_view>& key, std::string_view fallback) {
    return store().get_string(key.name, fallback);
}
void Stored::set(const StoredKey<int>& key, int value) {
    store().set_int(key.name, value);
}
void Stored::set(const StoredKey<float>& key, float value) {
    store().set_float(key.name, value);
}
void Stored::set(const StoredKey<std::string_view>& key, std::string_view value) {
    store().set_string(key.name, value);
}
int Stored::get_int(std::string_view key, int fallback) {
    return store().get_int(key, fallback);
}
void Stored::set_int(std::string_view key, int value) {
    store().set_int(key, value);
}

}  // namespace MAINCONTROLLER
