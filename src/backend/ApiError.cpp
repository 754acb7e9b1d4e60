#include "backend/ApiError.h"

namespace backend {

ApiError::ApiError(int http_status, std::string code, const std::string& message)
    : std::runtime_error(message), http_status_(http_status), code_(std::move(code)) {}

ApiError ApiError::invalid_request(const std::string& message) {
    return ApiError(400, "InvalidRequest", message);
}

ApiError ApiError::not_authenticated(const std::string& message) {
    return ApiError(401, "NotAuthenticated", message);
}

}  // namespace backend
