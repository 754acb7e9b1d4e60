/*
 * Looks up named animation parameters, with one map for each value type; a name that was not set
 * reads as zero or false, and reading does not add it.
 */
#include "runtime/Animator.h"

namespace runtime {

void Animator::describe(TypeBuilder<Animator>&) {}

int Animator::get_integer(const std::string& name) const {
    auto it = integers_.find(name);
    return it == integers_.end() ? 0 : it->second;
}

float Animator::get_float(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::get_bool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

}  // namespace runtime
