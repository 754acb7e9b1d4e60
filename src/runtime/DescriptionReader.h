#pragma once

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "runtime/DataError.h"

namespace runtime {

// Reads one small description in a resource file (a synthesized sound, a
// procedural picture): typed values with defaults and ranges, and a clear
// error for a wrong value or a key the description's type does not have.
class DescriptionReader {
  public:
    // Errors name the field as `prefix` + "." + key; `common` are the keys
    // every type of description may carry; `noun` names what is described.
    DescriptionReader(const nlohmann::json& d, const std::string& file, std::string prefix,
                      std::vector<std::string> common, std::string noun)
        : d(d),
          file(file),
          prefix_(std::move(prefix)),
          common_(std::move(common)),
          noun_(std::move(noun)) {}

    const nlohmann::json& d;
    const std::string& file;

    [[noreturn]] void fail(const std::string& key, const std::string& problem) const {
        throw DataError(file, "", prefix_ + "." + key, problem);
    }

    template <class T>
    T number(const std::string& key, T fallback, T min, T max) const {
        auto it = d.find(key);
        if (it == d.end()) return fallback;
        if (!it->is_number()) fail(key, "expected a number");
        T v = it->template get<T>();
        if (!(v >= min && v <= max))
            fail(key, "must lie in " + std::to_string(min) + " .. " + std::to_string(max));
        return v;
    }

    std::string text(const std::string& key, const std::string& fallback) const {
        auto it = d.find(key);
        if (it == d.end()) return fallback;
        if (!it->is_string()) fail(key, "expected a string");
        return it->get<std::string>();
    }

    // Fails on any key that is neither common nor one of `keys`.
    void only(std::initializer_list<const char*> keys) const {
        for (auto it = d.begin(); it != d.end(); ++it) {
            bool known = false;
            for (const auto& k : common_) known = known || it.key() == k;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) fail(it.key(), "is not part of a \"" + d.value("type", "") + "\" " + noun_);
        }
    }

  private:
    std::string prefix_;
    std::vector<std::string> common_;
    std::string noun_;
};

}  // namespace runtime
