/*
 * Finds JSON resource files in two folders, parses them, and caches the objects built from them. A
 * load goes from the cache to read, which checks the path, locates the file and parses it; then
 * the file's kind is compared and the caller's from_file builds the value. Bad paths, missing
 * files, broken JSON and wrong kinds surface as DataError naming the file or path. The mutex
 * guards only the cache, not reading or building.
 */
#include "runtime/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "runtime/ResourceFile.h"

namespace runtime {

namespace {

bool safe_relative(std::string_view path) {
    // Resource paths come from data files; keep them inside the folder.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos)
        return false;
    std::filesystem::path p{std::string(path)};
    // Parts are compared whole, so "a..b" passes while "a/../b" is refused, even though it would
    // end up inside the folder.
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

void line_and_column(const std::string& text, std::size_t offset, std::size_t& line,
                     std::size_t& column) {
    line = 1;
    column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

}  // namespace

Resources::Resources(std::filesystem::path root, std::filesystem::path built)
    : root_(std::move(root)), built_(std::move(built)) {}

std::filesystem::path Resources::file_of(std::string_view path) const {
    // The suffix is appended rather than set as an extension, so a name with a dot such as "a.b"
    // becomes "a.b.json".
    const std::string name = std::string(path) + ".json";
    // The order matters: a file under root_ hides one of the same name under built_. An empty
    // folder path means that folder is not in use.
    for (const auto* dir : {&root_, &built_}) {
        if (dir->empty()) continue;
        std::error_code ec;
        std::filesystem::path file = *dir / name;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return {};
}

json Resources::parse_json(const std::string& text, const std::string& file_name) {
    try {
        return json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        std::size_t line = 0, column = 0;
        // The parser counts bytes from 1, with 0 for no position, while line_and_column expects an
        // offset from 0.
        line_and_column(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string message = e.what();
        auto colon = message.find("; ");
        // Cuts the library's own prefix up to the first semicolon, as the position is already
        // given in our words. A message without one is kept whole.
        if (colon != std::string::npos) message = message.substr(colon + 2);
        throw DataError(file_name, "", "",
                        "not valid JSON at line " + std::to_string(line) + ", column " +
                            std::to_string(column) + ": " + message);
    } catch (const json::exception& e) {
        // A number too large for any type: the parser says which, not where.
        std::string message = e.what();
        auto bracket = message.find("] ");
        if (bracket != std::string::npos) message = message.substr(bracket + 2);
        throw DataError(file_name, "", "", "not valid JSON: " + message);
    }
}

json Resources::parse_json_file(const std::filesystem::path& file) {
    // Binary mode leaves line endings untouched, so the parser's byte positions match the file on
    // disk.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DataError(file.string(), "", "", "cannot be opened");
    std::ostringstream text;
    text << in.rdbuf();
    return parse_json(text.str(), file.string());
}

bool Resources::exists(std::string_view path) const {
    // An unacceptable path simply does not exist here, whereas read throws for it.
    if (!safe_relative(path)) return false;
    return !file_of(path).empty();
}

ResourceFile Resources::read(std::string_view path) const {
    if (!safe_relative(path))
        throw DataError(std::string(path), "", "",
                        "is not a resource path inside the resource folder");
    std::filesystem::path file = file_of(path);
    if (file.empty()) {
        std::string where = (root_ / (std::string(path) + ".json")).string();
        if (!built_.empty()) where += " (nor in " + built_.string() + ")";
        throw DataError(where, "", "", "no such resource \"" + std::string(path) + "\"");
    }
    return ResourceFile{std::string(path), file.string(), parse_json_file(file)};
}

std::vector<std::string> Resources::list(std::string_view folder) const {
    std::vector<std::string> paths;
    // A refused or missing folder gives an empty list instead of an error. Only files directly in
    // the folder are listed, not those in subfolders.
    if (!folder.empty() && !safe_relative(folder)) return paths;
    for (const auto* base : {&root_, &built_}) {
        if (base->empty()) continue;
        std::filesystem::path dir = folder.empty() ? *base : *base / std::string(folder);
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            std::string name = entry.path().stem().string();
            paths.push_back(folder.empty() ? name : std::string(folder) + "/" + name);
        }
    }
    // Directory order is unspecified, so sorting makes the result repeatable. It also brings a
    // name present in both folders together, which unique needs to drop the second.
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

std::string Resources::kind_of(const ResourceFile& file) {
    const json& c = file.content;
    if (!c.is_object()) throw DataError(file.file, "", "", "a resource file holds a JSON object");
    auto it = c.find("kind");
    // Without a "kind", an "object" entry marks a template; otherwise the kind is the empty
    // string.
    if (it == c.end()) return c.contains("object") ? "template" : "";
    if (!it->is_string()) throw DataError(file.file, "", "kind", "expected a string");
    return it->get<std::string>();
}

std::shared_ptr<const void> Resources::load_erased(std::type_index type, std::string_view path,
                                                   const char* kind, FromFile from_file) {
    // The type is part of the key, so one path loaded as two types has two separate entries.
    auto key = std::make_pair(type, std::string(path));
    {
        std::lock_guard lock(mutex_);
        auto it = cache_.find(key);
        if (it != cache_.end()) return it->second;
    }
    // The lock is released by now, so from_file can load further resources without blocking on it.
    // If reading, the kind check or building throws, nothing is cached.
    ResourceFile file = read(path);
    std::string found = kind_of(file);
    if (found != kind)
        throw DataError(file.file, "", "kind",
                        "is a \"" + found + "\" resource, expected \"" + kind + "\"");
    std::shared_ptr<const void> value = from_file(file);
    std::lock_guard lock(mutex_);
    // When two threads miss the same key together, both build a value; the later store replaces
    // the earlier, and each caller keeps its own.
    cache_[key] = value;
    return value;
}

std::vector<std::shared_ptr<const void>> Resources::load_all_erased(std::type_index type,
                                                                    std::string_view folder,
                                                                    const char* kind,
                                                                    FromFile from_file) {
    std::vector<std::shared_ptr<const void>> found;
    for (const std::string& path : list(folder)) {
        // Each file is read to learn its kind, even if its value is cached. Other kinds are
        // skipped, but a file that cannot be parsed ends the whole call with its error.
        ResourceFile file = read(path);
        if (kind_of(file) == kind) found.push_back(load_erased(type, path, kind, from_file));
    }
    return found;
}

// Values already handed out live on through their shared pointers; the next load reads the file
// again and builds a new object.
void Resources::clear_cache() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

}  // namespace runtime
