// The administration guard: password checks against hashed and clear-text
// stored values, and the signed tokens.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/admin/admin_guard.h"
#include "engine/admin/hmac_sha256.h"
#include "platform/password_hash.h"

namespace tsq {
namespace {

std::string Hex(const Sha256Digest& d) { return ToHex(d.data(), d.size()); }

TEST(Sha256, KnownAnswers) {
  EXPECT_EQ(Hex(Sha256("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Hex(Sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first padding block.
  EXPECT_EQ(Hex(Sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  // A million bytes runs the compression over many blocks.
  EXPECT_EQ(Hex(Sha256(std::string(1000000, 'a'))),
            "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(HmacSha256, Rfc4231Vectors) {
  EXPECT_EQ(Hex(HmacSha256(std::string(20, '\x0b'), "Hi There")),
            "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
  // This key is shorter than the block, so it is padded rather than hashed.
  EXPECT_EQ(Hex(HmacSha256("Jefe", "what do ya want for nothing?")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // A key longer than the block is hashed first.
  EXPECT_EQ(Hex(HmacSha256(std::string(131, '\xaa'),
                           "Test Using Larger Than Block-Size Key - Hash Key First")),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

// Attempts that an expression-based comparison would have let through, and
// other texts that must never open the pages.
struct Attempt {
  const char* name;
  std::string posted;
};

// Each is checked against the right password 00: zero_byte_then_right holds 00 before a zero byte,
// so a comparison stopping at that byte would accept it, and prefix, longer and with_blank differ
// from 00 only in length.
const Attempt kBypassAttempts[] = {
    {"or_expression", "1||1"},
    {"dangling_operator", "a<"},
    {"negation", "x!"},
    {"numeric_equal", "0"},
    {"empty", ""},
    {"blank", " "},
    {"prefix", "0"},
    {"longer", "000"},
    {"with_blank", "00 "},
    {"very_long", std::string(100000, '0')},
    {"zero_byte_then_right", std::string("00\0x", 4)},
    {"binary", std::string("\xff\xfe\x00\x01", 4)},
    {"macro", "[[GETDATA::CONFIG=AdminPassword]]"},
};

class Guard : public ::testing::TestWithParam<Attempt> {};

// Each attempt must fail both when the stored value is 00 in clear and when it is a hash of 00.
TEST_P(Guard, RefusesAgainstClearAndHashedPassword) {
  const std::string right = "00";
  EXPECT_EQ(CheckPassword(GetParam().posted, right), PasswordCheck::Wrong);
  std::optional<std::string> hash = platform::HashPassword(right);
  ASSERT_TRUE(hash);
  EXPECT_EQ(CheckPassword(GetParam().posted, *hash), PasswordCheck::Wrong);
}

// The generator names each case after Attempt::name, so names must stay unique.
INSTANTIATE_TEST_SUITE_P(Attempts, Guard, ::testing::ValuesIn(kBypassAttempts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Guard, NothingOpensWithoutAStoredPassword) {
  // An empty stored value means no password is set, and then every posted text is wrong, even an
  // empty one.
  for (const char* posted : {"", "x", "1||1"}) EXPECT_EQ(CheckPassword(posted, ""), PasswordCheck::Wrong);
}

TEST(Guard, RightPasswordOpens) {
  // A clear-text match is reported apart from a hash match, as RightInClear; letter case counts.
  EXPECT_EQ(CheckPassword("s3cret pass", "s3cret pass"), PasswordCheck::RightInClear);
  std::optional<std::string> hash = platform::HashPassword("s3cret pass");
  ASSERT_TRUE(hash);
  EXPECT_EQ(CheckPassword("s3cret pass", *hash), PasswordCheck::Right);
  EXPECT_EQ(CheckPassword("s3cret pasS", *hash), PasswordCheck::Wrong);
}

TEST(PasswordHash, SaltedYescryptThatOnlyTheRightPasswordMatches) {
  std::optional<std::string> a = platform::HashPassword("pw");
  std::optional<std::string> b = platform::HashPassword("pw");
  ASSERT_TRUE(a && b);
  // The hash starts with $y$, and two hashes of one password differ, yet each matches it.
  EXPECT_EQ(a->rfind("$y$", 0), 0u) << *a;
  EXPECT_NE(*a, *b) << "each hash has its own salt";
  EXPECT_TRUE(platform::IsPasswordHash(*a));
  EXPECT_TRUE(platform::PasswordMatchesHash("pw", *a));
  EXPECT_TRUE(platform::PasswordMatchesHash("pw", *b));
  EXPECT_FALSE(platform::PasswordMatchesHash("pW", *a));
  EXPECT_FALSE(platform::PasswordMatchesHash("", *a));
}

TEST(PasswordHash, RefusesWhatItCannotHashFaithfully) {
  // Empty, embedded zero byte and over-long passwords are refused; exactly kMaxPasswordLength is
  // accepted.
  EXPECT_FALSE(platform::HashPassword(""));
  EXPECT_FALSE(platform::HashPassword(std::string("a\0b", 3)));
  EXPECT_FALSE(platform::HashPassword(std::string(platform::kMaxPasswordLength + 1, 'a')));
  EXPECT_TRUE(platform::HashPassword(std::string(platform::kMaxPasswordLength, 'a')));
}

TEST(PasswordHash, ClearTextIsNoHash) {
  // Neither a bare $y$ prefix nor other texts with dollar signs count as a hash.
  for (const char* text : {"secret", "$ecret$x", "$", "$$", "$y$", "ab"})
    EXPECT_FALSE(platform::IsPasswordHash(text)) << text;
}

TEST(ConstantTimeEquals, ComparesWholeTexts) {
  EXPECT_TRUE(platform::ConstantTimeEquals("", ""));
  EXPECT_TRUE(platform::ConstantTimeEquals("abc", "abc"));
  EXPECT_FALSE(platform::ConstantTimeEquals("abc", "abd"));
  EXPECT_FALSE(platform::ConstantTimeEquals("abc", "ab"));
  EXPECT_FALSE(platform::ConstantTimeEquals("ab", "abc"));
  // A trailing zero byte makes the texts unequal, so the full length is compared.
  EXPECT_FALSE(platform::ConstantTimeEquals(std::string("a\0", 2), "a"));
}

// --- Tokens ------------------------------------------------------------------

const std::string kKey(64, 'k');
// Only this text matters to tokens: it is bound into the signature, so a token stops being valid
// once the stored password changes.
const std::string kStored = "$y$stored-hash";
// A fixed time, so the token tests do not read the clock.
constexpr int64_t kNow = 1'800'000'000;

// Expiry is inclusive: the token is valid at exactly kNow plus kTokenLifetime and refused one
// second later.
TEST(Token, ValidUntilItsExpiry) {
  std::string token = MakeAdminToken(kKey, kStored, kNow + kTokenLifetime);
  EXPECT_TRUE(AdminTokenValid(token, kKey, kStored, kNow));
  EXPECT_TRUE(AdminTokenValid(token, kKey, kStored, kNow + kTokenLifetime));
  EXPECT_FALSE(AdminTokenValid(token, kKey, kStored, kNow + kTokenLifetime + 1));
}

TEST(Token, ForgedOrForeignTokensAreRefused) {
  std::string token = MakeAdminToken(kKey, kStored, kNow + 60);
  // Tokens read as expiry, a dash, then the signature, which the cases below take apart.
  size_t dash = token.find('-');
  std::string later = std::to_string(kNow + 100000) + token.substr(dash);
  std::string flipped = token;
  // Toggling between 0 and 1 always changes the last digit.
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  // The all-zeros case has a signature of the right length; the twenty nines exceed the largest
  // int64, so an expiry too large for int64 is among the refused forms.
  const std::string cases[] = {
      "",
      "-",
      token.substr(0, dash),
      token.substr(dash),
      later,                                  // expiry moved, signature kept
      flipped,                                // one signature digit changed
      token + "0",                            // longer signature
      token.substr(0, token.size() - 1),      // shorter signature
      " " + token,                            // not a number
      std::to_string(kNow + 60) + "-" + std::string(64, '0'),
      "99999999999999999999-" + token.substr(dash + 1),
  };
  for (const std::string& c : cases) EXPECT_FALSE(AdminTokenValid(c, kKey, kStored, kNow)) << c;
  // Made with another key, or before the password changed.
  EXPECT_FALSE(AdminTokenValid(token, std::string(64, 'x'), kStored, kNow));
  EXPECT_FALSE(AdminTokenValid(token, kKey, "$y$another-hash", kNow));
  // No key or no stored password: nothing is valid.
  EXPECT_FALSE(AdminTokenValid(token, "", kStored, kNow));
  EXPECT_FALSE(AdminTokenValid(token, kKey, "", kNow));
}

}  // namespace
}  // namespace tsq
