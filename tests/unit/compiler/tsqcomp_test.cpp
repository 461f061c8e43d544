// Runs the built tsqcomp on real files and checks what it writes and prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>

#include "compiler/compiled_format.h"
#include "support/program_run.h"

namespace {

using tsqtest::RunProgram;
using tsqtest::RunResult;
using tsqtest::TempDir;

// Printed first on every run, success or error, with a leading newline.
const std::string kBanner = "\nTessarine Template Compiler 2.5\n";

RunResult Compile(const std::vector<std::string>& args) {
  tsqtest::RunOptions options;
  options.args = args;
  return RunProgram("tsqcomp", options);
}

// Builds the expected compiled file: the marker followed by the encoded text. This only holds for
// text with no CR LF, since the program turns each CR LF into LF first.
std::string Encoded(const std::string& text) {
  std::string out = text;
  tsq::EncodeInPlace(out.data(), out.size());
  return std::string(tsq::kCompiledMagic, tsq::kCompiledMagicLength) + out;
}

// The inverse of Encoded. It also flags a missing marker through EXPECT_TRUE, so a bad file fails
// the test instead of decoding garbage.
std::string Decoded(const std::string& compiled) {
  EXPECT_TRUE(tsq::HasCompiledMagic(compiled.data(), compiled.size()));
  std::string body = compiled.substr(tsq::kCompiledMagicLength);
  tsq::DecodeInPlace(body.data(), body.size());
  return body;
}

TEST(Tsqcomp, CompilesEverySevenBitByteAndDecodesBack) {
  TempDir dir;
  // Every value 1..127 (the lone CR is not followed by LF, so it stays).
  std::string source;
  for (int b = 1; b <= 127; ++b) source += static_cast<char>(b);
  source += "<html>{{name}}</html>\n";
  std::string src = dir.Write("page.tsq", source);
  std::string dst = dir.path() + "/page.tsc";

  RunResult r = Compile({src, dst});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + "Input File open - " + src + "\nOutput File open - " + dst +
                       "\n.");

  std::string compiled = dir.Read("page.tsc");
  ASSERT_GE(compiled.size(), 3u);
  EXPECT_EQ(compiled.substr(0, 3), "TSC");
  // Every byte after the three-byte marker must have its high bit set, since the source contains
  // no zero byte.
  for (size_t i = 3; i < compiled.size(); ++i) {
    EXPECT_GE(static_cast<unsigned char>(compiled[i]), 128u) << "offset " << i;
  }
  EXPECT_EQ(compiled, Encoded(source));
  EXPECT_EQ(Decoded(compiled), source);
}

TEST(Tsqcomp, CrLfBecomesOneLineFeed) {
  TempDir dir;
  // CR LF pairs become LF; the final lone "\r" before "d" is kept.
  std::string src = dir.Write("crlf.tsq", "a\r\nb\r\n\r\nc\rd");
  ASSERT_EQ(Compile({src, dir.path() + "/crlf.tsc"}).status, 0);
  std::string compiled = dir.Read("crlf.tsc");
  EXPECT_EQ(compiled, Encoded("a\nb\n\nc\rd"));
}

TEST(Tsqcomp, PrintsOneDotPerChunkOfUpTo1023Bytes) {
  struct Case {
    std::string source;
    std::string dots;
  };
  // The program prints one dot per chunk of up to 1023 bytes: 1023 bytes give one dot, 1024 give
  // two (1023 + 1), and 2500 give three (1023 + 1023 + 454). An empty source prints none.
  const Case cases[] = {
      {"", ""},
      {"x", "."},
      {std::string(1023, 'x'), "."},
      {std::string(1024, 'x'), ".."},
      {std::string(2500, 'x'), "..."},
      // 2046 bytes on disk, 1023 after CR LF becomes LF: counted after translation.
      {[] {
         std::string s;
         for (int i = 0; i < 1023; ++i) s += i % 2 ? "\r\n" : "y";
         return s;
       }(),
       "."},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string src = dir.Write("in.tsq", c.source);
    std::string dst = dir.path() + "/out.tsc";
    RunResult r = Compile({src, dst});
    EXPECT_EQ(r.status, 0) << c.source.size() << " bytes";
    EXPECT_EQ(r.out, kBanner + "Input File open - " + src + "\nOutput File open - " + dst +
                         "\n" + c.dots)
        << c.source.size() << " bytes";
  }
}

TEST(Tsqcomp, EmptySourceGivesMagicOnly) {
  TempDir dir;
  std::string src = dir.Write("empty.tsq", "");
  ASSERT_EQ(Compile({src, dir.path() + "/empty.tsc"}).status, 0);
  // An empty source still gets the marker, so the output is never empty.
  EXPECT_EQ(dir.Read("empty.tsc"), "TSC");
}

TEST(Tsqcomp, ReplacesAnExistingDestinationWhole) {
  TempDir dir;
  std::string src = dir.Write("in.tsq", "new");
  // The existing 5000-byte destination must be truncated, not partly overwritten.
  std::string dst = dir.Write("out.tsc", std::string(5000, 'o'));
  ASSERT_EQ(Compile({src, dst}).status, 0);
  EXPECT_EQ(dir.Read("out.tsc"), Encoded("new"));
}

// A zero byte is part of the text like any other: the chunk is written whole.
TEST(Tsqcomp, ZeroBytesAreKept) {
  TempDir dir;
  // A zero byte inside the first chunk neither ends it nor shortens what is written. With "tail"
  // forming a second chunk, the output ends in two dots.
  std::string first = std::string(10, 'a') + '\0' + std::string(1012, 'b');  // 1023 bytes
  std::string src = dir.Write("nul.tsq", first + "tail");
  RunResult r = Compile({src, dir.path() + "/nul.tsc"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(r.out.size() - 2), "..");
  EXPECT_EQ(dir.Read("nul.tsc"), Encoded(first + "tail"));
}

// The source may be its own destination: it is replaced by its compiled
// form only once that is complete. A compiled source is refused, so a second
// run cannot garble it.
TEST(Tsqcomp, CompilesInPlaceAndRefusesACompiledSource) {
  TempDir dir;
  const std::string text = std::string(3000, 'q') + "\n[[GETDATA:a]]";
  std::string src = dir.Write("page.tsq", text);
  RunResult first = Compile({src, src});
  EXPECT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(dir.Read("page.tsq"), Encoded(text));

  // The second run sees the marker in its source, exits 1 and leaves the file untouched.
  RunResult again = Compile({src, src});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out,
            kBanner + "Input File open - " + src + "\nInput file is already compiled - " + src);
  EXPECT_EQ(dir.Read("page.tsq"), Encoded(text));
  std::string other = dir.path() + "/other.tsc";
  // The refusal happens before the output is opened, so other.tsc is never created.
  EXPECT_EQ(Compile({src, other}).status, 1);
  EXPECT_FALSE(dir.Exists("other.tsc"));
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// Every case exits 1 and prints the banner, then one message without a trailing newline. Only a
// missing source or destination argument stops before the source is opened. A folder given as
// source is reported as not found.
TEST(Tsqcomp, ArgumentErrorsAndUnopenableFiles) {
  TempDir dir;
  std::string src = dir.Write("in.tsq", "hello");
  std::string missing = dir.path() + "/no-such.tsq";
  std::string badDest = dir.path() + "/no-such-folder/out.tsc";
  const std::string usage =
      "Usage: tsqcomp.exe sourcefile destfile\n"
      "Input: sourcefile is the file to compile\n"
      "Output: destfile will contain a compiled version of your code\n";
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
  };
  const Case cases[] = {
      {"no arguments", {}, usage},
      {"source only", {src}, "Destination file not specified - closing"},
      {"missing source", {missing, dir.path() + "/a.tsc"}, "Input file not found - " + missing},
      {"folder as source", {dir.path(), dir.path() + "/a.tsc"},
       "Input file not found - " + dir.path()},
      {"uncreatable destination", {src, badDest},
       "Input File open - " + src + "\nError opening output file - " + badDest},
  };
  for (const Case& c : cases) {
    RunResult r = Compile(c.args);
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.out, kBanner + c.out) << c.name;
  }
  EXPECT_FALSE(dir.Exists("a.tsc"));
}

TEST(Tsqcomp, IgnoresArgumentsAfterTheSecond) {
  TempDir dir;
  std::string src = dir.Write("in.tsq", "hi");
  std::string extra = dir.path() + "/extra.tsc";
  // Only the first two arguments are used; the extra destination is never created.
  RunResult r = Compile({src, dir.path() + "/out.tsc", extra, "more"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.Read("out.tsc"), Encoded("hi"));
  EXPECT_FALSE(dir.Exists("extra.tsc"));
}

TEST(Tsqcomp, ReportsAFailedWriteInsteadOfSuccess) {
  // /dev/full accepts the open but fails every write. The output must end with the write error
  // instead of a clean finish. The test is skipped where the device is missing or not writable.
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no writable /dev/full";
  TempDir dir;
  std::string src = dir.Write("in.tsq", std::string(3000, 'z'));
  RunResult r = Compile({src, "/dev/full"});
  EXPECT_EQ(r.status, 1);
  const std::string tail = "Error writing output file - /dev/full";
  ASSERT_GE(r.out.size(), tail.size());
  EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

}  // namespace
