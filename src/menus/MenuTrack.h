#pragma once

#include <string>

#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/ui/Sprite.h"

namespace MAINCONTROLLER {

// One mission of the mission screen: its title, the scene `Play()` loads,
// its picture, the price shown while locked, and whether it can be launched.
struct MenuTrack {
    static constexpr const char* type_name = "MAINCONTROLLER::MenuTrack";

    std::string name;
    std::string sceneName;
    runtime::Resource<runtime::Sprite> image;
    int price = 0;
    bool unlocked = false;

    static void describe(runtime::ValueTypeBuilder<MenuTrack>& t) {
        t.field("name", &MenuTrack::name);
        t.field("sceneName", &MenuTrack::sceneName);
        t.field("image", &MenuTrack::image);
        t.field("price", &MenuTrack::price);
        t.field("unlocked", &MenuTrack::unlocked);
    }
};

}  // namespace MAINCONTROLLER
