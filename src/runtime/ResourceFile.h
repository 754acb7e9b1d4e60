#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace runtime {

// A resource file as read from disk: its path under the resource folder
// (without ".json"), the file on disk and its parsed content. Included by
// the sources that make resources from their files.
struct ResourceFile {
    std::string path;
    std::string file;
    nlohmann::json content;
};

}  // namespace runtime
