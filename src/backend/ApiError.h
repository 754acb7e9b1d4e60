#pragma once

#include <stdexcept>
#include <string>

namespace backend {

// A request the service refuses, with the stable code clients switch on and
// the HTTP status it is answered with. The message is for people: it names
// what was wrong and never echoes a secret.
class ApiError : public std::runtime_error {
  public:
    ApiError(int http_status, std::string code, const std::string& message);

    int http_status() const { return http_status_; }
    const std::string& code() const { return code_; }

    static ApiError invalid_request(const std::string& message);
    static ApiError not_authenticated(const std::string& message);

  private:
    int http_status_;
    std::string code_;
};

}  // namespace backend
