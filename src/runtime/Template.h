#pragma once

#include <memory>
#include <string>

#include "runtime/Resources.h"

namespace runtime {

// A template: a resource file holding one root object description
// ({"object": {...}}) that instantiate() builds into the running scene.
struct Template {
    static constexpr const char* kind = "template";

    std::string path;
    std::string file;
    json object;

    static std::shared_ptr<const Template> from_file(const ResourceFile& file);
};

}  // namespace runtime
