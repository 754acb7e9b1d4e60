#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace runtime {

// Thrown when code follows a reference whose target has been destroyed. The
// runtime catches it at the hook boundary and logs it, as it does any other
// exception escaping a component.
class MissingReferenceError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Base of scene objects and components: a name and a life token that weak
// references watch. The token expires the moment the object is destroyed.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }

    // False once destroyed (immediately, or at the end of the frame of a
    // deferred destroy).
    bool alive() const { return static_cast<bool>(life_); }

    const std::shared_ptr<const bool>& life_token() const { return life_; }

  protected:
    void end_life() { life_.reset(); }

  private:
    std::string name_;
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

}  // namespace runtime
