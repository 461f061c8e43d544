#include "compiler/compiled_format.h"

#include <array>
#include <cstring>

namespace tsq {
namespace {

using ByteTable = std::array<unsigned char, 256>;

// The image of a 7-bit value x (1..127) is 129 + ((53 * x + 29) mod 127).
// 127 is prime and 53 is not a multiple of it, so x -> 53x + 29 permutes the
// residues 0..126 and the images are the 127 distinct values 129..255.
constexpr unsigned char ImageOf(unsigned value) {
  return static_cast<unsigned char>(129 + (53 * value + 29) % 127);
}

constexpr ByteTable MakeEncodeTable() {
  ByteTable table{};
  for (unsigned b = 0; b < 256; ++b) {
    table[b] = (b >= 1 && b <= 127) ? ImageOf(b) : static_cast<unsigned char>(b);
  }
  return table;
}

// Every byte decodes to itself except the images, which decode to their
// preimage; built from the encode table so the two cannot disagree.
constexpr ByteTable MakeDecodeTable(const ByteTable& encode) {
  ByteTable table{};
  for (unsigned b = 0; b < 256; ++b) table[b] = static_cast<unsigned char>(b);
  for (unsigned b = 1; b <= 127; ++b) table[encode[b]] = static_cast<unsigned char>(b);
  return table;
}

constexpr ByteTable kEncode = MakeEncodeTable();
constexpr ByteTable kDecode = MakeDecodeTable(kEncode);

constexpr bool RoundTrips() {
  for (unsigned b = 0; b < 256; ++b) {
    if (b <= 127 && kDecode[kEncode[b]] != b) return false;
    if (b >= 1 && b <= 127 && kEncode[b] < 128) return false;
  }
  return true;
}
static_assert(RoundTrips(), "the byte transform must be invertible on 1..127");
static_assert(kDecode[0] == 0 && kDecode[128] == 128,
              "bytes without a preimage must decode to themselves");

}  // namespace

unsigned char EncodeByte(unsigned char byte) { return kEncode[byte]; }

unsigned char DecodeByte(unsigned char byte) { return kDecode[byte]; }

void EncodeInPlace(char* text, size_t length) {
  auto* bytes = reinterpret_cast<unsigned char*>(text);
  for (size_t i = 0; i < length; ++i) bytes[i] = kEncode[bytes[i]];
}

void DecodeInPlace(char* text, size_t length) {
  // Zero maps to zero in the table, so it needs no separate test.
  auto* bytes = reinterpret_cast<unsigned char*>(text);
  for (size_t i = 0; i < length; ++i) bytes[i] = kDecode[bytes[i]];
}

bool HasCompiledMagic(const char* text, size_t length) {
  return length >= kCompiledMagicLength &&
         std::memcmp(text, kCompiledMagic, kCompiledMagicLength) == 0;
}

}  // namespace tsq
