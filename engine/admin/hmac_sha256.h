// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104), self-contained, for the
// signed tokens of the administration pages.
#ifndef TSQ_ENGINE_ADMIN_HMAC_SHA256_H
#define TSQ_ENGINE_ADMIN_HMAC_SHA256_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tsq {

using Sha256Digest = std::array<uint8_t, 32>;

Sha256Digest Sha256(std::string_view message);
Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// Lower-case hexadecimal, two digits per byte.
std::string ToHex(const uint8_t* bytes, size_t count);

}  // namespace tsq

#endif
