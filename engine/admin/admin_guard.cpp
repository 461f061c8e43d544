/*
 * Decides whether an administration request is let in, from a posted password or a signed token,
 * and hands each admitted request a new token. StoredPassword and TokenKey read the store;
 * Signature binds a token's expiry text to a digest of the stored password with a key held in the
 * store, so a changed password invalidates every earlier token. CheckAdminAccess prefers a token,
 * falls back to a password, replaces a clear-text password by its hash, and only then makes the
 * signing key if none exists.
 */
#include "engine/admin/admin_guard.h"

#include <optional>

#include "engine/admin/admin_form.h"
#include "engine/admin/hmac_sha256.h"
#include "engine/core/error_reporter.h"
#include "engine/core/settings_table.h"
#include "engine/core/store_keys.h"
#include "platform/password_hash.h"
#include "platform/store.h"

namespace tsq {

namespace {

// Under keys::kAdmin: the secret that signs the pages' tokens.
constexpr char kTokenKey[] = "TokenKey";
constexpr size_t kTokenKeyBytes = 32;
constexpr size_t kMaxExpiryDigits = 12;

std::string Digest(std::string_view text) {
  Sha256Digest digest = Sha256(text);
  // The raw 32 digest bytes, not hex.
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

std::string Signature(std::string_view key, std::string_view storedPassword,
                      std::string_view expiry) {
  // The fixed label and newlines separate the parts, so expiry digits cannot run into the digest.
  std::string message = "tessarine-admin-token\n";
  message.append(expiry);
  message += '\n';
  message += Digest(storedPassword);
  Sha256Digest mac = HmacSha256(key, message);
  return ToHex(mac.data(), mac.size());
}

std::optional<std::string> StoredPassword() {
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  std::string text;
  // An empty stored value counts as no password at all.
  if (!store.OpenKey(platform::Hive::LocalMachine, keys::kConfig, &key) ||
      !store.QueryValue(key, SettingName(SettingId::AdminPassword), &text) || text.empty())
    return std::nullopt;
  return text;
}

// The signing key, made and stored on first use. Two requests making it at
// once agree on one: the write happens only when no key is there yet.
std::optional<std::string> TokenKey(bool make) {
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  std::string text;
  // An existing value of at least 64 characters, the hex of 32 bytes, is the key; anything shorter
  // is replaced when `make` is true.
  if (store.OpenKey(platform::Hive::LocalMachine, keys::kAdmin, &key) &&
      store.QueryValue(key, kTokenKey, &text) && text.size() >= 2 * kTokenKeyBytes)
    return text;
  // Token checks pass make false, so verifying never creates a key.
  if (!make) return std::nullopt;
  unsigned char random[kTokenKeyBytes];
  if (!platform::SecureRandomBytes(random, sizeof random) ||
      !store.CreateKey(platform::Hive::LocalMachine, keys::kAdmin, &key))
    return std::nullopt;
  std::string fresh = ToHex(random, sizeof random);
  std::string kept;
  bool stored = store.UpdateValue(key, kTokenKey,
                                  [&](const std::optional<std::string>& current) {
                                    // A valid key stored in between by another request is kept and
                                    // no write is asked for; otherwise the fresh key is written.
                                    if (current && current->size() >= 2 * kTokenKeyBytes) {
                                      kept = *current;
                                      return std::optional<std::string>();
                                    }
                                    return std::optional<std::string>(fresh);
                                  });
  if (stored) return fresh;
  // The callback found a valid key already stored, so that one is used instead of the fresh one.
  if (!kept.empty()) return kept;
  return std::nullopt;
}

// Replaces a clear-text password by its hash, unless another request has
// changed the value meanwhile.
void UpgradeStoredPassword(const std::string& clear, std::string_view posted) {
  std::optional<std::string> hash = platform::HashPassword(posted);
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  bool done = hash && store.OpenKey(platform::Hive::LocalMachine, keys::kConfig, &key) &&
              store.UpdateValue(key, SettingName(SettingId::AdminPassword),
                                [&](const std::optional<std::string>& current) {
                                  // The hash is written only while the stored value is still the
                                  // clear text this request matched.
                                  return current == clear ? hash : std::nullopt;
                                });
  // The login still goes on; the clear text stays until a later login manages to replace it.
  if (!done) ReportError(2, "Unable to replace the stored AdminPassword by its hash");
}

}  // namespace

PasswordCheck CheckPassword(std::string_view posted, std::string_view stored) {
  // An empty stored value never matches, even an empty posted password.
  if (stored.empty()) return PasswordCheck::Wrong;
  if (platform::IsPasswordHash(stored))
    return platform::PasswordMatchesHash(posted, stored) ? PasswordCheck::Right
                                                         : PasswordCheck::Wrong;
  if (posted.empty() || posted.size() > platform::kMaxPasswordLength ||
      posted.find('\0') != std::string_view::npos)
    return PasswordCheck::Wrong;
  // Digests of equal length: the time taken says nothing of either text.
  return platform::ConstantTimeEquals(Digest(posted), Digest(stored)) ? PasswordCheck::RightInClear
                                                                      : PasswordCheck::Wrong;
}

std::string MakeAdminToken(std::string_view key, std::string_view storedPassword,
                           int64_t expiry) {
  // Example: expiry 1800 gives "1800-" followed by 64 hex digits.
  std::string time = std::to_string(expiry);
  return time + "-" + Signature(key, storedPassword, time);
}

bool AdminTokenValid(std::string_view token, std::string_view key,
                     std::string_view storedPassword, int64_t now) {
  if (key.empty() || storedPassword.empty()) return false;
  size_t dash = token.find('-');
  // At most 12 digits keep the parsed expiry below 10^12, well inside int64_t.
  if (dash == 0 || dash == std::string_view::npos || dash > kMaxExpiryDigits) return false;
  std::string_view time = token.substr(0, dash);
  int64_t expiry = 0;
  for (char c : time) {
    if (c < '0' || c > '9') return false;
    expiry = expiry * 10 + (c - '0');
  }
  // The signature covers the digits as written, so "01800" and "1800" sign differently.
  std::string expected = Signature(key, storedPassword, time);
  bool signedRight = platform::ConstantTimeEquals(token.substr(dash + 1), expected);
  // A token stays valid through its expiry second itself.
  return signedRight && now <= expiry;
}

AdminAccess CheckAdminAccess(const AdminForm& form, int64_t now) {
  AdminAccess access;
  std::optional<std::string> stored = StoredPassword();
  if (!stored) return access;

  std::optional<std::string> token = form.Get("token");
  // A non-empty token takes precedence: a password sent with it is ignored even when the token
  // fails.
  if (token && !token->empty()) {
    std::optional<std::string> key = TokenKey(/*make=*/false);
    // Until a login has created the key, every token is refused.
    access.granted = key && AdminTokenValid(*token, *key, *stored, now);
  } else if (std::optional<std::string> posted = form.Get("password")) {
    PasswordCheck check = CheckPassword(*posted, *stored);
    if (check == PasswordCheck::RightInClear) {
      UpgradeStoredPassword(*stored, *posted);
      // Re-read so the new token is signed over the stored hash; one signed over the clear text
      // would fail once the hash is in place.
      if (std::optional<std::string> hashed = StoredPassword()) stored = hashed;
    }
    // Right and RightInClear both grant.
    access.granted = check != PasswordCheck::Wrong;
  }
  if (!access.granted) return access;

  std::optional<std::string> key = TokenKey(/*make=*/true);
  if (!key) {
    // Without a key no page could be followed; the request fails closed.
    ReportError(2, "Unable to store the administration token key");
    access.granted = false;
    return access;
  }
  // Each admitted request gets a token valid kTokenLifetime seconds from now, so continued use
  // keeps the session alive.
  access.token = MakeAdminToken(*key, *stored, now + kTokenLifetime);
  return access;
}

}  // namespace tsq
