#pragma once

#include <stdexcept>
#include <string>

namespace runtime {

// Bad scene, template or resource data: names the file, the object path and
// the field so the author can find it. Raised while loading, never a crash.
class DataError : public std::runtime_error {
  public:
    DataError(std::string file, std::string object_path, std::string field, std::string problem);

    const std::string& file() const { return file_; }
    const std::string& object_path() const { return object_path_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string file_, object_path_, field_, problem_;
};

}  // namespace runtime
