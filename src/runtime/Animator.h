#pragma once

#include <map>
#include <string>

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace runtime {

// An animation controller reduced to what the game drives: named integer,
// float and boolean parameters. Model parts read them when drawn.
class Animator : public Component {
  public:
    static constexpr const char* type_name = "Animation::Animator";
    static void describe(TypeBuilder<Animator>& t);

    void set_integer(const std::string& name, int value) { integers_[name] = value; }
    int get_integer(const std::string& name) const;
    void set_float(const std::string& name, float value) { floats_[name] = value; }
    float get_float(const std::string& name) const;
    void set_bool(const std::string& name, bool value) { bools_[name] = value; }
    bool get_bool(const std::string& name) const;

  private:
    std::map<std::string, int> integers_;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
};

}  // namespace runtime
