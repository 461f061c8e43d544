// The guard of the administration pages.
//
// A request is let in by one of two credentials, nothing else:
//  - field "password": the administrator's password, checked against the
//    stored AdminPassword. That value is a salted libcrypt hash; an older
//    store may still hold the password in the clear, which is accepted on
//    an exact match and replaced by its hash at that login.
//  - field "token": a signed token that an earlier page of this guard
//    handed out, "<expiry>-<signature>", where the signature is
//    HMAC-SHA256 over the expiry time and a digest of the stored
//    AdminPassword, with a secret key kept in the store and made on first
//    use. A token dies at its expiry and when the password changes.
// No stored password, or an empty one, lets nobody in. A posted password
// that is empty, longer than platform::kMaxPasswordLength or holds a zero
// byte never matches. Every comparison takes the same time wherever the
// texts differ. A granted request gets a fresh token for its page.
#ifndef TSQ_ENGINE_ADMIN_ADMIN_GUARD_H
#define TSQ_ENGINE_ADMIN_ADMIN_GUARD_H

#include <cstdint>
#include <string>
#include <string_view>

namespace tsq {

class AdminForm;

// How long a page's token lets the administrator go on, in seconds.
constexpr int64_t kTokenLifetime = 30 * 60;

enum class PasswordCheck { Wrong, Right, RightInClear };

// `posted` against `stored`: a hash is checked with libcrypt; any other
// stored text (clear text of an older store) by exact comparison, giving
// RightInClear so that the caller can store the hash instead.
PasswordCheck CheckPassword(std::string_view posted, std::string_view stored);

// The token that lets its bearer in until `expiry` (seconds since 1970).
std::string MakeAdminToken(std::string_view key, std::string_view storedPassword, int64_t expiry);
// True when `token` was made with `key` and `storedPassword` and `now` has
// not passed its expiry.
bool AdminTokenValid(std::string_view token, std::string_view key,
                     std::string_view storedPassword, int64_t now);

struct AdminAccess {
  bool granted = false;
  std::string token;  // for the page's forms and buttons when granted
};

// Checks the request's credentials against the store at time `now`.
AdminAccess CheckAdminAccess(const AdminForm& form, int64_t now);

}  // namespace tsq

#endif
