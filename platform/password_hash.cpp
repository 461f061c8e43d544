#include "platform/password_hash.h"

#include <crypt.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace platform {

static_assert(kMaxPasswordLength < CRYPT_MAX_PASSPHRASE_SIZE);

namespace {

bool Acceptable(std::string_view password) {
  return !password.empty() && password.size() <= kMaxPasswordLength &&
         password.find('\0') == std::string_view::npos;
}

// crypt_r with `setting`; nullopt when libcrypt refuses it (it answers with
// a text starting "*" then).
std::optional<std::string> Crypt(std::string_view password, const char* setting) {
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  std::string phrase(password);
  const char* result = crypt_r(phrase.c_str(), setting, data.get());
  std::optional<std::string> hash;
  if (result && result[0] != '*') hash = result;
  // The phrase stays in memory no longer than needed.
  explicit_bzero(phrase.data(), phrase.size());
  explicit_bzero(data.get(), sizeof(crypt_data));
  return hash;
}

}  // namespace

bool SecureRandomBytes(unsigned char* out, size_t count) {
  size_t got = 0;
  while (got < count) {
    ssize_t n = getrandom(out + got, count - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  return true;
}

std::optional<std::string> HashPassword(std::string_view password) {
  if (!Acceptable(password)) return std::nullopt;
  unsigned char random[32];
  if (!SecureRandomBytes(random, sizeof random)) return std::nullopt;
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  // Cost 0 asks libcrypt for its default work factor.
  if (!crypt_gensalt_rn("$y$", 0, reinterpret_cast<const char*>(random), sizeof random, setting,
                        sizeof setting))
    return std::nullopt;
  return Crypt(password, setting);
}

bool IsPasswordHash(std::string_view stored) {
  // Only the "$id$..." schemes count, and only when libcrypt knows the
  // scheme: clear text that happens to start with "$" stays clear text.
  if (stored.size() < 4 || stored[0] != '$' || stored.find('\0') != std::string_view::npos)
    return false;
  std::string setting(stored);
  int verdict = crypt_checksalt(setting.c_str());
  return verdict == CRYPT_SALT_OK || verdict == CRYPT_SALT_METHOD_LEGACY ||
         verdict == CRYPT_SALT_TOO_CHEAP;
}

bool PasswordMatchesHash(std::string_view password, std::string_view stored) {
  if (!Acceptable(password) || !IsPasswordHash(stored)) return false;
  std::string setting(stored);
  std::optional<std::string> hash = Crypt(password, setting.c_str());
  return hash && ConstantTimeEquals(*hash, stored);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // Every byte of the longer text is visited whatever the contents; the
  // lengths themselves are folded into the result.
  size_t length = a.size() > b.size() ? a.size() : b.size();
  unsigned char difference = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < length; ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    difference |= static_cast<unsigned char>(x ^ y);
  }
  return difference == 0;
}

}  // namespace platform
