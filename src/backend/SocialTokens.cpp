/*
 * Issues and checks signed sign-in tokens without storing them: the secret, audience and lifetime
 * set in the constructor are the whole state, and no method changes them. issue signs the prefix
 * and the encoded payload together, and verify recomputes that signature over the same characters.
 * A token is therefore accepted only under the secret and audience it was issued with.
 */
#include "backend/SocialTokens.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "backend/Crypto.h"

namespace backend {

namespace {
constexpr std::string_view kPrefix = "sd1.";
}

SocialTokens::SocialTokens(std::string secret, std::string audience, std::int64_t lifetime_seconds)
    : secret_(std::move(secret)), audience_(std::move(audience)), lifetime_(lifetime_seconds) {
    if (secret_.size() < kMinSecretBytes)
        throw std::invalid_argument("the social sign-in secret must be at least 32 bytes");
}

std::string SocialTokens::issue(std::string_view subject, std::string_view display_name,
                                std::int64_t now) const {
    nlohmann::json payload = {{"sub", subject},
                              {"name", display_name},
                              {"aud", audience_},
                              {"iat", now},
                              {"exp", now + lifetime_}};
    std::string signed_part = std::string(kPrefix) + Crypto::base64url_encode(payload.dump());
    return signed_part + "." + Crypto::base64url_encode(Crypto::hmac_sha256(secret_, signed_part));
}

std::optional<SocialTokens::Identity> SocialTokens::verify(std::string_view token,
                                                           std::int64_t now) const {
    if (token.size() > kMaxTokenLength || token.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    // The base64url alphabet has no dot, so the last one separates payload from signature. In
    // "sd1.abc" the last dot is the prefix's own, at 3, below the prefix length of 4, so the token
    // is refused.
    auto dot = token.rfind('.');
    if (dot == std::string_view::npos || dot < kPrefix.size()) return std::nullopt;
    std::string_view signed_part = token.substr(0, dot);
    std::string signature;
    if (!Crypto::base64url_decode(token.substr(dot + 1), signature)) return std::nullopt;
    // The signature is checked before the payload is even parsed.
    if (!Crypto::equal_constant_time(signature, Crypto::hmac_sha256(secret_, signed_part)))
        return std::nullopt;
    std::string payload_text;
    if (!Crypto::base64url_decode(signed_part.substr(kPrefix.size()), payload_text))
        return std::nullopt;
    // The false argument makes a parse error yield a discarded value instead of an exception, and
    // is_object is false for that value too.
    nlohmann::json payload = nlohmann::json::parse(payload_text, nullptr, false);
    if (!payload.is_object()) return std::nullopt;
    auto sub = payload.find("sub");
    auto name = payload.find("name");
    auto aud = payload.find("aud");
    auto exp = payload.find("exp");
    if (sub == payload.end() || !sub->is_string() || name == payload.end() || !name->is_string() ||
        aud == payload.end() || !aud->is_string() || exp == payload.end() ||
        !exp->is_number_integer())
        return std::nullopt;
    if (aud->get<std::string>() != audience_) return std::nullopt;
    Identity id{sub->get<std::string>(), name->get<std::string>(), exp->get<std::int64_t>()};
    // The expiry second is already too late: issued at 1000 with a lifetime of 3600, a token
    // passes at 4599 and fails at 4600.
    if (id.expires_at <= now || id.subject.empty()) return std::nullopt;
    return id;
}

}  // namespace backend
