/*
 * Signs players in by e-mail, device or social token and turns each success into a session ticket
 * that later requests present. Input is checked for form first, then the throttle is asked, and
 * only then come the costly password hash and the storage. Each kind of sign-in ends in
 * open_session(), which stores a hash of the ticket, and authenticate() finds the account again by
 * hashing what it is given. Refusals leave as ApiError, and many of them count against the
 * caller's address.
 */
#include "backend/Accounts.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "backend/ApiError.h"
#include "backend/Crypto.h"

namespace backend {

namespace {

// Written as hex, a ticket has 64 characters, the length authenticate() insists on.
constexpr std::size_t kTicketBytes = 32;  // 256 bits

bool printable_without_spaces(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

bool token_characters(const std::string& s) {
    return std::all_of(s.begin(), s.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// The limit of 32 counts bytes, so a name in a script that takes three UTF-8 bytes a letter can
// have at most 10 letters.
bool valid_display_name(const std::string& s) {
    if (s.empty() || s.size() > 32) return false;
    // Printable characters, no control bytes; UTF-8 passes through.
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c >= 0x20 && c != 0x7f; });
}

bool is_hex(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

}  // namespace

// At least one hash slot is kept even when the setting is 0, because with none the first hash
// would wait for a slot that nobody can release.
Accounts::Accounts(Storage& storage, const TitleConfig& title, const SocialTokens& social,
                   Settings settings, Clock clock)
    : storage_(storage),
      title_(title),
      social_(social),
      settings_(settings),
      clock_(std::move(clock)),
      hasher_(settings.password_cost),
      throttle_(settings.throttle),
      hash_slots_(
          static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, settings.hash_concurrency))) {}

// Slots limit how many password hashes run at once, as each is made slow on purpose; further
// callers wait here. The slot goes back before an error travels on, or it would be lost for good.
std::string Accounts::hash_password(const std::string& password) {
    hash_slots_.acquire();
    try {
        std::string hash = hasher_.hash(password);
        hash_slots_.release();
        return hash;
    } catch (...) {
        hash_slots_.release();
        throw;
    }
}

bool Accounts::verify_password(const std::string& hash, const std::string& password) {
    hash_slots_.acquire();
    bool ok = hasher_.verify(hash, password);
    hash_slots_.release();
    return ok;
}

// A wait of 0 lets the registration go ahead; a positive one is the number of seconds the caller
// is told to stay away.
void Accounts::take_registration(const std::string& address) {
    std::int64_t wait = throttle_.take_registration(address, clock_());
    if (wait > 0)
        throw ApiError(
            429, "TooManyAttempts",
            fmt::format("too many new logins from this address; try again in {} s", wait));
}

std::string Accounts::normalise_email(const std::string& email) {
    auto begin = email.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    auto end = email.find_last_not_of(" \t");
    std::string out = email.substr(begin, end - begin + 1);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

void Accounts::check_email_and_password(const std::string& email,
                                        const std::string& password) const {
    const auto& rules = title_.account_rules();
    if (!title_.valid_email(email))
        throw ApiError::invalid_request("the e-mail address is not of the form name@domain");
    // The length is measured in bytes, so an accented letter in UTF-8 counts as two or more.
    if (password.size() < rules.password_min_length || password.size() > rules.password_max_length)
        throw ApiError::invalid_request(fmt::format("the password must have {} to {} characters",
                                                    rules.password_min_length,
                                                    rules.password_max_length));
}

// An empty name passes when the title's rules don't require one; any other name must match the
// pattern.
void Accounts::check_username(const std::string& username) const {
    if (username.empty() && !title_.account_rules().username_required) return;
    if (!title_.valid_username(username))
        throw ApiError::invalid_request("the user name does not meet the account rules (pattern " +
                                        title_.account_rules().username_pattern + ")");
}

// Callers that have no account to name yet pass an empty key, leaving the address as the only
// thing to identify them.
void Accounts::check_throttle(const std::string& account_key, const std::string& address) const {
    std::int64_t wait = throttle_.retry_after(account_key, address, clock_());
    if (wait > 0)
        throw ApiError(429, "TooManyAttempts",
                       fmt::format("too many failed sign-ins; try again in {} s", wait));
}

// The plain ticket exists only in the returned session; storage receives its SHA-256, so the
// stored value can't be presented as a ticket. The clock is read once, so that the expiry lies
// exactly one lifetime after the creation time.
Accounts::Session Accounts::open_session(const Storage::Account& account, bool created) {
    Session s;
    s.ticket = Crypto::random_hex(kTicketBytes);
    std::int64_t now = clock_();
    s.expires_at = now + settings_.session_lifetime_seconds;
    s.account = account;
    s.newly_created = created;
    storage_.create_session(Crypto::sha256_hex(s.ticket), account.id, s.expires_at, now,
                            settings_.max_sessions_per_account);
    return s;
}

// A malformed address or password is refused before the throttle is asked and isn't counted as a
// failed sign-in.
Accounts::Session Accounts::login_email(const std::string& raw_email, const std::string& password,
                                        const std::string& address) {
    std::string email = normalise_email(raw_email);
    check_email_and_password(email, password);
    check_throttle(email, address);
    std::optional<Storage::Account> account = storage_.find_account_by_email(email);
    if (!account) {
        // Only the address counts: made-up e-mails must not fill the
        // account tables and push real accounts' counts out.
        throttle_.record_failure("", address, clock_());
        throw ApiError(404, "AccountNotFound", "no account has that e-mail address");
    }
    // An account with an empty password hash has no password to match, so it is refused without
    // spending a hash slot.
    if (account->password_hash.empty() || !verify_password(account->password_hash, password)) {
        throttle_.record_failure(email, address, clock_());
        throw ApiError(401, "InvalidPassword", "the password does not match");
    }
    throttle_.record_success(email, address);
    // The plain password is at hand only during a sign-in, so a hash that no longer fits the
    // hasher's settings is replaced here, after the password has matched.
    if (hasher_.needs_rehash(account->password_hash))
        storage_.replace_password_hash(account->id, hash_password(password));
    return open_session(*account, false);
}

Accounts::Session Accounts::register_account(const std::string& raw_email,
                                             const std::string& password,
                                             const std::string& username,
                                             const std::string& address) {
    std::string email = normalise_email(raw_email);
    check_email_and_password(email, password);
    check_username(username);
    // Both limits are applied before the password is hashed, so a throttled caller costs no
    // hashing time.
    check_throttle("", address);
    take_registration(address);
    try {
        Storage::Account account =
            storage_.create_email_account(email, hash_password(password), username, clock_());
        // Still inside the try block, so an ApiError from opening the session counts against the
        // address as well.
        return open_session(account, true);
    } catch (const ApiError&) {
        // Probing for taken addresses counts like a failed sign-in.
        throttle_.record_failure("", address, clock_());
        throw;
    }
}

// Gives an existing account an e-mail login, under the same checks and limits as a new
// registration. No session is opened.
Storage::Account Accounts::add_login(std::int64_t account_id, const std::string& raw_email,
                                     const std::string& password, const std::string& username,
                                     const std::string& address) {
    std::string email = normalise_email(raw_email);
    check_email_and_password(email, password);
    check_username(username);
    check_throttle("", address);
    take_registration(address);
    try {
        std::string hash = hash_password(password);
        storage_.add_login(account_id, email, hash, username);
    } catch (const ApiError&) {
        throttle_.record_failure("", address, clock_());
        throw;
    }
    // Only these three fields are filled in, from the input and not read back from storage; the
    // others keep their defaults.
    Storage::Account a;
    a.id = account_id;
    a.email = email;
    a.username = username;
    return a;
}

// Unlike check_username(), this doesn't let an empty name through on its own: the title's rule
// decides on every name.
std::string Accounts::set_username(std::int64_t account_id, const std::string& username) {
    if (!title_.valid_username(username))
        throw ApiError::invalid_request("the user name does not meet the account rules (pattern " +
                                        title_.account_rules().username_pattern + ")");
    storage_.set_username(account_id, username);
    return username;
}

Accounts::Session Accounts::login_device(const std::string& device_id, bool create) {
    if (device_id.size() < 8 || device_id.size() > 128 || !printable_without_spaces(device_id))
        throw ApiError::invalid_request(
            "the device identifier must have 8 to 128 printable characters without spaces");
    // The "device:" prefix keeps these hashes apart from the "social:" ones, so the same text used
    // as device identifier and as social subject gives two different keys.
    auto [account, created] =
        storage_.device_account(Crypto::sha256_hex("device:" + device_id), create, clock_());
    return open_session(account, created);
}

Accounts::Session Accounts::login_social(const std::string& token, bool create,
                                         const std::string& address) {
    // The account isn't known until the token has been verified, so failures can count only
    // against the address.
    check_throttle("", address);
    std::optional<SocialTokens::Identity> identity = social_.verify(token, clock_());
    if (!identity) {
        throttle_.record_failure("", address, clock_());
        throw ApiError(401, "InvalidSocialToken",
                       "the social access token is not valid (forged, for another title, or "
                       "expired)");
    }
    auto [account, created] =
        storage_.social_account(Crypto::sha256_hex("social:" + identity->subject),
                                identity->display_name, create, clock_());
    return open_session(account, created);
}

std::string Accounts::issue_social_token(const std::string& subject,
                                         const std::string& display_name) {
    // The subject is the device's own secret social identity: long and random,
    // so knowing the service's address is not enough to sign in as someone.
    if (subject.size() < 32 || subject.size() > 128 || !token_characters(subject))
        throw ApiError::invalid_request(
            "the social identity must have 32 to 128 letters, digits, '-' or '_'");
    if (!valid_display_name(display_name))
        throw ApiError::invalid_request("the display name must have 1 to 32 printable characters");
    return social_.issue(subject, display_name, clock_());
}

// The form is checked first, so text that can't be a ticket never reaches storage. The lookup
// hashes the ticket exactly as received, which makes the case of its hex digits matter.
std::int64_t Accounts::authenticate(const std::string& ticket) {
    if (ticket.size() != kTicketBytes * 2 || !is_hex(ticket))
        throw ApiError::not_authenticated("a valid session ticket is required");
    std::optional<std::int64_t> account =
        storage_.session_account(Crypto::sha256_hex(ticket), clock_());
    if (!account) throw ApiError::not_authenticated("the session ticket is unknown or has expired");
    return *account;
}

}  // namespace backend
