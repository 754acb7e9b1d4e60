#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace backend {

// The sign-in provider's access tokens: a signed statement "this social
// identity, with this display name, for this title, until then". The service
// verifies a token by its HMAC-SHA-256 signature under the secret from its
// settings; nothing else in a token is trusted.
//
// Form: "sd1." + base64url(payload JSON) + "." + base64url(signature).
class SocialTokens {
  public:
    struct Identity {
        std::string subject;
        std::string display_name;
        std::int64_t expires_at = 0;
    };

    // `secret` must hold at least 32 bytes; throws std::invalid_argument otherwise.
    SocialTokens(std::string secret, std::string audience, std::int64_t lifetime_seconds);

    std::string issue(std::string_view subject, std::string_view display_name,
                      std::int64_t now) const;
    // Empty when the token is malformed, signed with another secret, for
    // another title, or expired.
    std::optional<Identity> verify(std::string_view token, std::int64_t now) const;

    std::int64_t lifetime_seconds() const { return lifetime_; }

    static constexpr std::size_t kMinSecretBytes = 32;
    static constexpr std::size_t kMaxTokenLength = 2048;

  private:
    std::string secret_;
    std::string audience_;
    std::int64_t lifetime_;
};

}  // namespace backend
