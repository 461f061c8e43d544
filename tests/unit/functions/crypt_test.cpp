// The password hash: the engine's own DES-based crypt checked against the
// system's crypt(3) in its traditional DES mode, and CRYPT as a chain runs it.
#include <crypt.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "chain_fixture.h"

#include "engine/core/error_reporter.h"
#include "engine/functions/des_crypt.h"

namespace tsqtest {
namespace {

const std::string kAlphabet =
    "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The system's hash, the reference.
std::string SystemCrypt(const std::string& password, const std::string& salt) {
  crypt_data data{};
  const char* hash = crypt_r(password.c_str(), salt.c_str(), &data);
  return hash ? hash : "(refused)";
}

// A password of 0 to 12 characters: mostly printable 7-bit ones, now and
// then one with bit 7 set.
std::string RandomPassword(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> printable(32, 126);
  std::uniform_int_distribution<int> high(128, 255);
  std::uniform_int_distribution<int> pick(0, 9);
  std::string password;
  for (int n = length(rng); n > 0; --n)
    password.push_back(static_cast<char>(pick(rng) == 0 ? high(rng) : printable(rng)));
  return password;
}

TEST(DesCrypt, EqualsTheSystemCryptForEverySalt) {
  std::mt19937 rng(20240611);
  int mismatches = 0;
  for (char a : kAlphabet) {
    for (char b : kAlphabet) {
      const std::string salt{a, b};
      for (int i = 0; i < 2; ++i) {
        const std::string password = RandomPassword(rng);
        const std::string expected = SystemCrypt(password, salt);
        const std::string got = tsq::DesCrypt(password, salt);
        if (got != expected && ++mismatches <= 10)
          ADD_FAILURE() << "salt \"" << salt << "\" password \"" << password << "\": got " << got
                        << ", system " << expected;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(DesCrypt, EqualsTheSystemCryptOnChosenPasswords) {
  const std::string passwords[] = {
      "",          "a",        "password", "password1", "passwordX",  "\x7f\x7f\x7f\x7f",
      "\xe1" "bc", "abc",      "        ", "~~~~~~~~~~", "\xff\xff\xff\xff\xff\xff\xff\xff",
  };
  for (const std::string& password : passwords)
    for (const std::string salt : {"..", "zz", "ab", "/9", "Z."})
      EXPECT_EQ(tsq::DesCrypt(password, salt), SystemCrypt(password, salt))
          << "salt " << salt << " password " << password;
}

TEST(DesCrypt, OnlyTheFirstEightSevenBitCharactersCount) {
  EXPECT_EQ(tsq::DesCrypt("password1", "ab"), tsq::DesCrypt("password2", "ab"));
  EXPECT_EQ(tsq::DesCrypt("\xe1" "bc", "ab"), tsq::DesCrypt("abc", "ab"));
  EXPECT_NE(tsq::DesCrypt("passwor1", "ab"), tsq::DesCrypt("passwor2", "ab"));
  // A zero byte ends the password as it ends a C string.
  EXPECT_EQ(tsq::DesCrypt(std::string("ab\0cd", 5), "ab"), tsq::DesCrypt("ab", "ab"));
}

TEST(DesCrypt, SaltBeyondTwoCharactersIsIgnoredAndOneCharacterUsesAZeroByte) {
  EXPECT_EQ(tsq::DesCrypt("secret", "abXYZ"), SystemCrypt("secret", "ab"));
  // A zero byte has the salt value 18, that of "G"; the shown salt repeats
  // the first character.
  const std::string one = tsq::DesCrypt("secret", "a");
  EXPECT_EQ(one, "aa" + SystemCrypt("secret", "aG").substr(2));
}

TEST(DesCrypt, HighSaltCharactersAreReadAsSignedChars) {
  // 0xE9 read as -23 gives the salt value 59, that of "v"; 0xFF (-1) gives
  // 17, that of "F". The characters themselves are shown unchanged.
  EXPECT_EQ(tsq::DesCrypt("secret", "\xe9q"), "\xe9q" + SystemCrypt("secret", "vq").substr(2));
  EXPECT_EQ(tsq::DesCrypt("secret", "q\xff"), "q\xff" + SystemCrypt("secret", "qF").substr(2));
}

using CryptTest = ChainTest;

TEST_F(CryptTest, HashesTheValueWithTheFirstTwoSaltCharacters) {
  ChainResult r = RunChain("secret", "CRYPT=abcdef");
  EXPECT_EQ(r.output, SystemCrypt("secret", "ab"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.log, "");
  EXPECT_EQ(RunChain("secret", "crypt=a").output.substr(0, 2), "aa");
}

TEST_F(CryptTest, WithoutSaltReportsAndKeepsTheValue) {
  ChainResult r = RunChain("secret", "CRYPT");
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.output, "secret");
  const std::string message = "Wrong number of arguments for function CRYPT, needs 2";
  EXPECT_NE(r.log.find("] Error: " + message + " (template: "), std::string::npos)
      << r.log;
  EXPECT_EQ(LevelsReported(), std::vector<int>{3});
}

}  // namespace
}  // namespace tsqtest
