// One-way hashes of administration passwords, in the form tsqreg's passwd
// command and the web administration pages use: yescrypt ("$y$...") through
// libcrypt, with a fresh random salt for every hash. Only the hash is ever
// stored; the password itself is not kept anywhere.
#ifndef TSQ_PLATFORM_PASSWORD_HASH_H
#define TSQ_PLATFORM_PASSWORD_HASH_H

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The salted hash of `password`; nullopt when libcrypt cannot make one (no
// random source, or a password containing a zero byte).
std::optional<std::string> HashPassword(std::string_view password);

// Whether `password` hashes to `stored`, a hash made by HashPassword.
bool PasswordMatches(std::string_view password, const std::string& stored);

}  // namespace platform

#endif
