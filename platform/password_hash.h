// Salted password hashes through the system's libcrypt.
//
// A new hash uses yescrypt ("$y$..."), with a fresh random salt from the
// kernel. Checking recomputes the hash with the stored one as its setting
// and compares the results in constant time, so any scheme libcrypt knows
// can be checked. A password holding a zero byte, or longer than
// kMaxPasswordLength, is never hashed and never matches.
#ifndef TSQ_PLATFORM_PASSWORD_HASH_H
#define TSQ_PLATFORM_PASSWORD_HASH_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// libcrypt takes at most this many bytes of a passphrase.
constexpr size_t kMaxPasswordLength = 511;

// The hash of `password`; nullopt when the password is refused (empty, too
// long, a zero byte) or libcrypt fails.
std::optional<std::string> HashPassword(std::string_view password);

// True when `stored` looks like a libcrypt hash ("$id$..."), not clear text.
bool IsPasswordHash(std::string_view stored);

// True when `password` hashes to `stored` (a value IsPasswordHash accepts).
bool PasswordMatchesHash(std::string_view password, std::string_view stored);

// Compares two texts in time that depends on neither their contents nor
// where they differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

// `count` bytes from the kernel's random source; false when it fails.
bool SecureRandomBytes(unsigned char* out, size_t count);

}  // namespace platform

#endif
