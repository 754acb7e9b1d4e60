#pragma once

#include <memory>
#include <string>

#include "runtime/ResourceFile.h"
#include "runtime/Resources.h"

namespace runtime {

class GameObject;

// A template: a resource file holding one root object description
// ({"object": {...}}) that instantiate() builds into the running scene.
struct Template {
    static constexpr const char* kind = "template";

    std::string path;
    std::string file;
    json object;

    static std::shared_ptr<const Template> from_file(const ResourceFile& file);
    // A scene object as a template: its pose, tag, registered component
    // fields and children, so instantiate() can copy an object of the scene.
    static Template of_object(const GameObject& o);
};

}  // namespace runtime
