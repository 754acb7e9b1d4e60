/*
 * Joins the known parts of a data error into one message: an empty object path or field is left
 * out, and an empty file name gets a placeholder.
 */
#include "runtime/DataError.h"

namespace runtime {

namespace {
std::string describe(const std::string& file, const std::string& object_path,
                     const std::string& field, const std::string& problem) {
    std::string text = file.empty() ? "<data>" : file;
    if (!object_path.empty()) text += ": object \"" + object_path + "\"";
    if (!field.empty()) text += ": field \"" + field + "\"";
    text += ": " + problem;
    return text;
}
}  // namespace

// The base class is built first, so the message is made before the strings are moved.
DataError::DataError(std::string file, std::string object_path, std::string field,
                     std::string problem)
    : std::runtime_error(describe(file, object_path, field, problem)),
      file_(std::move(file)),
      object_path_(std::move(object_path)),
      field_(std::move(field)),
      problem_(std::move(problem)) {}

}  // namespace runtime
