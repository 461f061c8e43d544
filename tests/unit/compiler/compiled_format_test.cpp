/*
 * Tests the byte transform and header marker used for compiled templates. EncodeByte must send
 * each byte from 1 to 127 to its own value of 128 or more, and DecodeByte must reverse it. The
 * byte 0 and bytes from 128 to 255 must pass through unchanged. EncodeInPlace and DecodeInPlace
 * apply the same mapping to a buffer without changing its length. HasCompiledMagic must accept a
 * buffer only when it begins with the exact marker kCompiledMagic.
 */
#include "compiler/compiled_format.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CompiledFormat, SevenBitBytesMapToDistinctHighBytes) {
  std::set<unsigned> images;
  bool plainOffset = true;
  for (unsigned b = 1; b <= 127; ++b) {
    unsigned char image = tsq::EncodeByte(static_cast<unsigned char>(b));
    EXPECT_GE(image, 128u) << "byte " << b;
    images.insert(image);
    EXPECT_EQ(tsq::DecodeByte(image), b) << "byte " << b;
    // Checks that at least one byte differs from b + 128, so a plain offset cannot pass.
    if (image != b + 128) plainOffset = false;
  }
  // 127 distinct images for 127 inputs proves the mapping is one-to-one.
  EXPECT_EQ(images.size(), 127u);
  EXPECT_FALSE(plainOffset) << "the transform is just +128";
}

TEST(CompiledFormat, ZeroAndHighBytesEncodeUnchanged) {
  EXPECT_EQ(tsq::EncodeByte(0), 0);
  for (unsigned b = 128; b <= 255; ++b) {
    EXPECT_EQ(tsq::EncodeByte(static_cast<unsigned char>(b)), b) << "byte " << b;
  }
}

// Every byte that is not the image of some 1..127 byte must decode to itself, including 0 and the
// low bytes.
TEST(CompiledFormat, BytesWithoutPreimageDecodeUnchanged) {
  std::set<unsigned> images;
  for (unsigned b = 1; b <= 127; ++b) images.insert(tsq::EncodeByte(static_cast<unsigned char>(b)));
  int unimaged = 0;
  for (unsigned b = 0; b <= 255; ++b) {
    if (images.count(b)) continue;
    EXPECT_EQ(tsq::DecodeByte(static_cast<unsigned char>(b)), b) << "byte " << b;
    // Only high bytes are counted. That leaves 128 high values minus 127 images, so exactly one
    // high byte has no preimage.
    if (b >= 128) ++unimaged;
  }
  EXPECT_EQ(unimaged, 1);  // 128 values, 127 images
}

TEST(CompiledFormat, InPlaceRoundTripKeepsZerosAndLength) {
  std::string text;
  for (unsigned b = 0; b <= 127; ++b) text += static_cast<char>(b);
  // Adds an embedded zero with std::string's length constructor, so the buffer calls are checked
  // past a NUL and not stopped by it.
  text += std::string("a\0b", 3);
  std::string work = text;
  tsq::EncodeInPlace(work.data(), work.size());
  ASSERT_EQ(work.size(), text.size());
  EXPECT_EQ(work[0], '\0');
  EXPECT_EQ(work[text.size() - 2], '\0');
  for (size_t i = 0; i < work.size(); ++i) {
    EXPECT_EQ(static_cast<unsigned char>(work[i]),
              tsq::EncodeByte(static_cast<unsigned char>(text[i])));
  }
  tsq::DecodeInPlace(work.data(), work.size());
  EXPECT_EQ(work, text);
}

TEST(CompiledFormat, MagicDetection) {
  struct Case {
    std::string text;
    bool expected;
  };
  // Only a case-exact "TSC" at offset 0 counts, and bytes after it do not matter. Two bytes,
  // lowercase or an offset marker fail.
  const Case cases[] = {
      {"TSC", true},
      {std::string("TSC\x8a\x00", 5), true},
      {"TS", false},
      {"", false},
      {"tsc...", false},
      {"xTSC", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tsq::HasCompiledMagic(c.text.data(), c.text.size()), c.expected)
        << "text \"" << c.text << "\"";
  }
  EXPECT_EQ(std::string(tsq::kCompiledMagic, tsq::kCompiledMagicLength), "TSC");
}

}  // namespace
