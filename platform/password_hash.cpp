#include "platform/password_hash.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

// crypt_r's work area is about 32 KiB: kept off the stack.
std::optional<std::string> CryptWith(const std::string& password, const char* setting) {
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  const char* hash = crypt_r(password.c_str(), setting, data.get());
  // libcrypt reports failure with a text starting with "*" (or null).
  if (!hash || hash[0] == '*') return std::nullopt;
  return std::string(hash);
}

}  // namespace

std::optional<std::string> HashPassword(std::string_view password) {
  if (password.find('\0') != std::string_view::npos) return std::nullopt;
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  // Null random bytes: libcrypt draws the salt from the system's random source.
  if (!crypt_gensalt_rn("$y$", 0, nullptr, 0, setting, sizeof setting)) return std::nullopt;
  return CryptWith(std::string(password), setting);
}

bool PasswordMatches(std::string_view password, const std::string& stored) {
  if (stored.empty() || password.find('\0') != std::string_view::npos) return false;
  std::optional<std::string> hash = CryptWith(std::string(password), stored.c_str());
  return hash && hash->size() == stored.size() &&
         std::memcmp(hash->data(), stored.data(), stored.size()) == 0;
}

}  // namespace platform
