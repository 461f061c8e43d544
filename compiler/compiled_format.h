// The compiled-template format, shared by the compiler (tsqcomp) and the
// engine.
//
// A compiled template is the three bytes "TSC" (no terminator, length or
// version), followed by the source text byte for byte, where every byte of
// value 1..127 is replaced by its image under a fixed transform and bytes
// 0 and 128..255 are copied unchanged. The transform maps 1..127 onto 127
// distinct values in 128..255; exactly one value of that range (128) is the
// image of nothing.
//
// Decoding applies the inverse to every byte that is not 0. A byte the
// compiler cannot produce from a 7-bit source - a value below 128, or 128
// itself - has no inverse image and is left unchanged, so decoding never
// fails and a compiled file holding stray bytes still reads back whole.
// Source bytes 128..255 come out of encoding unchanged and therefore decode
// to themselves, except that an input byte equal to some image decodes to
// its 7-bit preimage: the format is lossless for 7-bit sources only.
#ifndef TSQ_COMPILER_COMPILED_FORMAT_H
#define TSQ_COMPILER_COMPILED_FORMAT_H

#include <cstddef>

namespace tsq {

inline constexpr char kCompiledMagic[] = "TSC";
constexpr size_t kCompiledMagicLength = 3;

// Image of `byte` under the transform: 1..127 map into 128..255, 0 and
// 128..255 are returned unchanged.
unsigned char EncodeByte(unsigned char byte);

// Inverse of EncodeByte on its images; any other byte is returned unchanged.
unsigned char DecodeByte(unsigned char byte);

// EncodeByte / DecodeByte applied to each of the `length` bytes at `text`.
void EncodeInPlace(char* text, size_t length);
void DecodeInPlace(char* text, size_t length);

// True when `text` (of `length` bytes) starts with the compiled magic.
bool HasCompiledMagic(const char* text, size_t length);

}  // namespace tsq

#endif
