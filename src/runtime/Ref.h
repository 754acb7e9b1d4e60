#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "runtime/Object.h"

namespace runtime {

class Transform;
class GameObject;

namespace detail {
// Transforms live inside their game object and share its life.
const std::shared_ptr<const bool>& life_token_of(const Transform& t);
inline const std::shared_ptr<const bool>& life_token_of(const Object& o) {
    return o.life_token();
}
}  // namespace detail

// A reference that knows when its target is gone: it compares false and
// get() returns null once the target is destroyed. Held by components
// across frames instead of raw pointers.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    Ref(T& target) { reset(&target); }

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        reset(other.get());
    }

    void reset(T* target = nullptr) {
        ptr_ = target;
        if (target) {
            life_ = detail::life_token_of(*target);
        } else {
            life_.reset();
        }
    }

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }

    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }

    // True when the reference was set to something that has since died.
    bool dangling() const { return ptr_ != nullptr && life_.expired(); }

    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    T& deref() const {
        T* p = get();
        if (!p)
            throw MissingReferenceError(ptr_ ? "the referenced object has been destroyed"
                                             : "the reference is not set");
        return *p;
    }

    T* ptr_ = nullptr;
    std::weak_ptr<const bool> life_;
};

}  // namespace runtime
