#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "runtime/DataError.h"

namespace runtime {

using json = nlohmann::json;

// A resource file as read from disk (runtime/ResourceFile.h).
struct ResourceFile;

// Resources by path under assets/resources, and under the build's folder of
// made resources (the spoken narration) for a path the first does not have:
// every resource is a JSON file (with comments allowed) whose "kind" says
// what it is. A resource type T has
//   static constexpr const char* kind;
//   static std::shared_ptr<const T> from_file(const ResourceFile&);  // throws DataError
// Loaded resources are cached and shared.
class Resources {
  public:
    explicit Resources(std::filesystem::path root, std::filesystem::path built = {});

    const std::filesystem::path& root() const { return root_; }
    const std::filesystem::path& built() const { return built_; }

    template <class T>
    std::shared_ptr<const T> load(std::string_view path);
    // Null when there is no such file; bad content still throws.
    template <class T>
    std::shared_ptr<const T> try_load(std::string_view path);
    // Every resource of kind T directly in `folder`, ordered by path.
    template <class T>
    std::vector<std::shared_ptr<const T>> load_all(std::string_view folder);

    bool exists(std::string_view path) const;
    // Parses a resource file; throws DataError naming the file and position.
    ResourceFile read(std::string_view path) const;
    std::vector<std::string> list(std::string_view folder) const;

    void clear_cache();

    // JSON text with comments, parse errors reported with line and column.
    static json parse_json(const std::string& text, const std::string& file_name);
    static json parse_json_file(const std::filesystem::path& file);

  private:
    using FromFile = std::shared_ptr<const void> (*)(const ResourceFile&);
    template <class T>
    static std::shared_ptr<const void> from_file_of(const ResourceFile& file) {
        return T::from_file(file);
    }
    // The typed loads above, without the resource types in this header.
    std::shared_ptr<const void> load_erased(std::type_index type, std::string_view path,
                                            const char* kind, FromFile from_file);
    std::vector<std::shared_ptr<const void>> load_all_erased(std::type_index type,
                                                             std::string_view folder,
                                                             const char* kind, FromFile from_file);
    static std::string kind_of(const ResourceFile& file);
    // The file of `path` in the resource folder, else in the built one; empty
    // when neither has it.
    std::filesystem::path file_of(std::string_view path) const;

    std::filesystem::path root_;
    std::filesystem::path built_;
    std::mutex mutex_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache_;
};

// A field holding a resource, written in data as "res:Path/Name".
template <class T>
class Resource {
  public:
    Resource() = default;
    Resource(std::string path, std::shared_ptr<const T> value)
        : path_(std::move(path)), value_(std::move(value)) {}

    const std::string& path() const { return path_; }
    const T* get() const { return value_.get(); }
    const std::shared_ptr<const T>& shared() const { return value_; }
    explicit operator bool() const { return static_cast<bool>(value_); }
    const T* operator->() const { return value_.get(); }
    const T& operator*() const { return *value_; }

  private:
    std::string path_;
    std::shared_ptr<const T> value_;
};

template <class T>
std::shared_ptr<const T> Resources::try_load(std::string_view path) {
    if (!exists(path)) return nullptr;
    return load<T>(path);
}

template <class T>
std::shared_ptr<const T> Resources::load(std::string_view path) {
    return std::static_pointer_cast<const T>(
        load_erased(typeid(T), path, T::kind, &from_file_of<T>));
}

template <class T>
std::vector<std::shared_ptr<const T>> Resources::load_all(std::string_view folder) {
    std::vector<std::shared_ptr<const T>> found;
    for (auto& value : load_all_erased(typeid(T), folder, T::kind, &from_file_of<T>))
        found.push_back(std::static_pointer_cast<const T>(std::move(value)));
    return found;
}

}  // namespace runtime
