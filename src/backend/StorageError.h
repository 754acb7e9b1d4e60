#pragma once

#include <stdexcept>
#include <string>

namespace backend {

// A failure of the database itself (not a refused request). The message names
// the operation and the database's own explanation, never parameter values.
class StorageError : public std::runtime_error {
  public:
    enum class Kind {
        Other,
        UniqueViolation,  // a unique key already holds the value
        Transient,        // busy, deadlock or serialisation conflict: worth one more try
        Unavailable,      // the connection is gone
        Timeout,          // a deadline passed: not retried, the wait would only repeat
    };

    StorageError(Kind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}

    Kind kind() const { return kind_; }

  private:
    Kind kind_;
};

}  // namespace backend
