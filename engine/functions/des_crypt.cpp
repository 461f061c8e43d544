#include "engine/functions/des_crypt.h"

#include <array>
#include <cstdint>

namespace tsq {

namespace {

// The DES tables as published (FIPS 46): bit positions counted from 1 at the
// most significant bit.

constexpr uint8_t kFinalPermutation[64] = {
    40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
    38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
    36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
    34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25,
};

constexpr uint8_t kRoundPermutation[32] = {
    16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
    2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25,
};

constexpr uint8_t kKeyChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18,
    10, 2,  59, 51, 43, 35, 27, 19, 11, 3,  60, 52, 44, 36,
    63, 55, 47, 39, 31, 23, 15, 7,  62, 54, 46, 38, 30, 22,
    14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4,
};

constexpr uint8_t kKeyChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10,
    23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48,
    44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32,
};

constexpr uint8_t kKeyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t kSBoxes[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8,  3,  10, 6,  12, 5,  9,  0, 7,
     0,  15, 7,  4, 14, 2,  13, 1,  10, 6,  12, 11, 9,  5,  3, 8,
     4,  1,  14, 8, 13, 6,  2,  11, 15, 12, 9,  7,  3,  10, 5, 0,
     15, 12, 8,  2, 4,  9,  1,  7,  5,  11, 3,  14, 10, 0,  6, 13},
    {15, 1,  8,  14, 6,  11, 3,  4,  9,  7, 2,  13, 12, 0, 5,  10,
     3,  13, 4,  7,  15, 2,  8,  14, 12, 0, 1,  10, 6,  9, 11, 5,
     0,  14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,  9,  3, 2,  15,
     13, 8,  10, 1,  3,  15, 4,  2,  11, 6, 7,  12, 0,  5, 14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7,  11, 4,  2,  8,
     13, 7,  0,  9,  3, 4,  6,  10, 2,  8,  5,  14, 12, 11, 15, 1,
     13, 6,  4,  9,  8, 15, 3,  0,  11, 1,  2,  12, 5,  10, 14, 7,
     1,  10, 13, 0,  6, 9,  8,  7,  4,  15, 14, 3,  11, 5,  2,  12},
    {7,  13, 14, 3, 0,  6,  9,  10, 1,  2, 8, 5,  11, 12, 4,  15,
     13, 8,  11, 5, 6,  15, 0,  3,  4,  7, 2, 12, 1,  10, 14, 9,
     10, 6,  9,  0, 12, 11, 7,  13, 15, 1, 3, 14, 5,  2,  8,  4,
     3,  15, 0,  6, 10, 1,  13, 8,  9,  4, 5, 11, 12, 7,  2,  14},
    {2,  12, 4,  1,  7,  10, 11, 6,  8,  5,  3,  15, 13, 0, 14, 9,
     14, 11, 2,  12, 4,  7,  13, 1,  5,  0,  15, 10, 3,  9, 8,  6,
     4,  2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,  6,  3, 0,  14,
     11, 8,  12, 7,  1,  14, 2,  13, 6,  15, 0,  9,  10, 4, 5,  3},
    {12, 1,  10, 15, 9, 2,  6,  8,  0,  13, 3,  4,  14, 7,  5,  11,
     10, 15, 4,  2,  7, 12, 9,  5,  6,  1,  13, 14, 0,  11, 3,  8,
     9,  14, 15, 5,  2, 8,  12, 3,  7,  0,  4,  10, 1,  13, 11, 6,
     4,  3,  2,  12, 9, 5,  15, 10, 11, 14, 1,  7,  6,  0,  8,  13},
    {4,  11, 2,  14, 15, 0, 8,  13, 3,  12, 9, 7,  5,  10, 6, 1,
     13, 0,  11, 7,  4,  9, 1,  10, 14, 3,  5, 12, 2,  15, 8, 6,
     1,  4,  11, 13, 12, 3, 7,  14, 10, 15, 6, 8,  0,  5,  9, 2,
     6,  11, 13, 8,  1,  4, 10, 7,  9,  5,  0, 15, 14, 2,  3, 12},
    {13, 2,  8,  4, 6,  15, 11, 1,  10, 9,  3,  14, 5,  0,  12, 7,
     1,  15, 13, 8, 10, 3,  7,  4,  12, 5,  6,  11, 0,  14, 9,  2,
     7,  11, 4,  1, 9,  12, 14, 2,  0,  6,  10, 13, 15, 3,  5,  8,
     2,  1,  14, 7, 4,  10, 8,  13, 15, 12, 9,  0,  3,  5,  6,  11},
};

constexpr char kAlphabet[] = "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Picks bits of `in` (width `inBits`, position 1 = most significant) in the
// order of `table`; the first picked bit becomes the most significant one.
uint64_t Permute(uint64_t in, int inBits, const uint8_t* table, int outBits) {
  uint64_t out = 0;
  for (int i = 0; i < outBits; ++i) out = (out << 1) | ((in >> (inBits - table[i])) & 1u);
  return out;
}

// Tables derived once per process from the published ones: each S-box
// combined with the round permutation, and the final permutation split by
// byte of its input.
struct DesTables {
  uint32_t sp[8][64];         // S-box i on a 6-bit input, already permuted
  uint64_t finalByte[8][256]; // final permutation of one input byte in place
};

const DesTables& Tables() {
  static const DesTables tables = [] {
    DesTables t{};
    for (int box = 0; box < 8; ++box) {
      for (int in = 0; in < 64; ++in) {
        // Outer bits choose the row, the middle four the column.
        int row = ((in >> 4) & 2) | (in & 1);
        int column = (in >> 1) & 15;
        uint64_t out = static_cast<uint64_t>(kSBoxes[box][row * 16 + column]) << (28 - 4 * box);
        t.sp[box][in] = static_cast<uint32_t>(Permute(out, 32, kRoundPermutation, 32));
      }
    }
    for (int byte = 0; byte < 8; ++byte)
      for (int v = 0; v < 256; ++v)
        t.finalByte[byte][v] =
            Permute(static_cast<uint64_t>(v) << (56 - 8 * byte), 64, kFinalPermutation, 64);
    return t;
  }();
  return tables;
}

// The 16 round keys (48 bits each, first bit most significant).
std::array<uint64_t, 16> RoundKeys(uint64_t key) {
  uint64_t cd = Permute(key, 64, kKeyChoice1, 56);
  uint32_t c = static_cast<uint32_t>(cd >> 28);
  uint32_t d = static_cast<uint32_t>(cd & 0x0fffffffu);
  std::array<uint64_t, 16> keys{};
  for (int round = 0; round < 16; ++round) {
    for (int s = 0; s < kKeyShifts[round]; ++s) {
      c = ((c << 1) | (c >> 27)) & 0x0fffffffu;
      d = ((d << 1) | (d >> 27)) & 0x0fffffffu;
    }
    keys[round] = Permute((static_cast<uint64_t>(c) << 28) | d, 56, kKeyChoice2, 48);
  }
  return keys;
}

inline uint32_t RotateRight(uint32_t v, int n) {
  n &= 31;
  return n == 0 ? v : (v >> n) | (v << (32 - n));
}

// The round function: expansion (perturbed by the salt), key, S-boxes and
// permutation. `saltMask` holds, for each salt bit k set, bit 23 - k: the
// expansion bits k and k + 24 (counted from the first) trade places.
inline uint32_t Round(uint32_t r, uint64_t key, uint64_t saltMask, const DesTables& t) {
  // Expansion: box i takes the six bits 4i .. 4i+5 of R (1-based, wrapping).
  uint64_t e = 0;
  for (int box = 0; box < 8; ++box) e = (e << 6) | (RotateRight(r, 27 - 4 * box) & 63u);
  uint64_t swap = ((e >> 24) ^ e) & saltMask;
  e ^= swap | (swap << 24);
  e ^= key;
  uint32_t f = 0;
  for (int box = 0; box < 8; ++box) f |= t.sp[box][(e >> (42 - 6 * box)) & 63u];
  return f;
}

// The 6-bit value of a salt character (plain char read as signed).
int SaltBits(char c) {
  int v = static_cast<signed char>(c);
  if (v > 'Z') v -= 6;
  if (v > '9') v -= 7;
  v -= '.';
  return v & 63;
}

}  // namespace

std::string DesCrypt(std::string_view password, std::string_view salt) {
  const DesTables& t = Tables();
  if (salt.empty()) salt = "..";

  // The key: seven bits of each of the first eight characters, shifted to
  // the top of their byte (the lowest bit of each byte is DES parity).
  // A zero byte ends the password, as it ends a C string.
  uint64_t key = 0;
  bool ended = false;
  for (size_t i = 0; i < 8; ++i) {
    uint8_t c = 0;
    if (!ended && i < password.size()) c = static_cast<uint8_t>(password[i]);
    if (c == 0) ended = true;
    key = (key << 8) | static_cast<uint8_t>(c << 1);
  }
  std::array<uint64_t, 16> keys = RoundKeys(key);

  char first = salt[0];
  char second = salt.size() > 1 ? salt[1] : '\0';
  int saltValue = SaltBits(first) | (SaltBits(second) << 6);
  uint64_t saltMask = 0;
  for (int k = 0; k < 12; ++k)
    if ((saltValue >> k) & 1) saltMask |= uint64_t{1} << (23 - k);

  // A zero block stays zero under the initial permutation; the final and
  // initial permutations between two encryptions cancel, so only the halves'
  // exchange remains between them.
  uint32_t left = 0;
  uint32_t right = 0;
  for (int pass = 0; pass < 25; ++pass) {
    for (int round = 0; round < 16; ++round) {
      uint32_t next = left ^ Round(right, keys[round], saltMask, t);
      left = right;
      right = next;
    }
    uint32_t swapped = left;
    left = right;
    right = swapped;
  }
  uint64_t block = (static_cast<uint64_t>(left) << 32) | right;
  uint64_t out = 0;
  for (int byte = 0; byte < 8; ++byte) out |= t.finalByte[byte][(block >> (56 - 8 * byte)) & 255u];

  std::string result;
  result.reserve(13);
  result.push_back(first);
  result.push_back(salt.size() > 1 ? second : first);
  // 64 bits and two zero bits, six at a time, most significant first.
  for (int i = 0; i < 11; ++i) {
    int shift = 58 - 6 * i;
    uint64_t bits = shift >= 0 ? (out >> shift) : (out << -shift);
    result.push_back(kAlphabet[bits & 63u]);
  }
  return result;
}

}  // namespace tsq
