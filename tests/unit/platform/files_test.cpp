/*
 * Tests the platform file helpers inside temporary folders. Covered are a text reader that turns
 * CR LF pairs into line feeds whatever the read size, line reading, and the refusal of links and
 * folders. Also covered are exclusive creation, the path checks ClimbsOut and JoinPath, temporary
 * files that remove themselves, and CopyFile. Each test writes into its own TempDir.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace {

// The text a reader gives for `raw`, read `chunk` characters at a time.
std::string ReadAll(const tsqtest::TempDir& dir, const std::string& raw, size_t chunk) {
  // ReadAll writes raw to a file and takes `chunk` bytes at a time until Read returns zero. Pairs
  // therefore fall across every buffer edge that chunk size makes.
  std::string path = dir.Write("text.txt", raw);
  platform::TextReader reader;
  EXPECT_TRUE(reader.Open(path));
  std::string text;
  std::string buffer(chunk, '\0');
  while (size_t got = reader.Read(buffer.data(), chunk)) text.append(buffer.data(), got);
  return text;
}

TEST(TextReader, CarriageReturnLineFeedBecomesLineFeedWherever) {
  tsqtest::TempDir dir;
  // Pairs on both sides of the reader's 16384-byte blocks, lone carriage
  // returns, and one at the very end.
  std::string raw, expected;
  // Every 997th index, and indexes 16383 and 32767, add a CR LF pair; every 1231st adds a lone CR
  // followed by x. An index matching both, such as 0, gets the pair because that branch is tested
  // first.
  for (int i = 0; i < 40000; ++i) {
    if (i % 16384 == 16383 || i % 997 == 0) {
      raw += "\r\n";
      expected += "\n";
    } else if (i % 1231 == 0) {
      raw += "\rx";
      expected += "\rx";
    } else {
      raw += static_cast<char>('a' + i % 26);
      expected += static_cast<char>('a' + i % 26);
    }
  }
  // A lone CR at the very end must be neither dropped nor held back while the reader waits for a
  // line feed.
  raw += "\r";
  expected += "\r";
  // The sizes run from one byte to more than the whole file, so 100000 takes everything in one
  // read.
  for (size_t chunk : {size_t{1}, size_t{7}, size_t{4096}, size_t{32767}, size_t{100000}})
    EXPECT_EQ(ReadAll(dir, raw, chunk), expected) << "chunk " << chunk;
}

TEST(TextReader, LinesAndRefusedLinks) {
  tsqtest::TempDir dir;
  std::string path = dir.Write("lines.txt", "one\r\ntwo\nlast");
  platform::TextReader reader;
  ASSERT_TRUE(reader.Open(path));
  std::string line;
  std::vector<std::string> lines;
  while (reader.ReadLine(&line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "last"}));

  std::string link = dir.path() + "/link.txt";
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  EXPECT_TRUE(reader.Open(link));
  // Open follows links by default and refuses them when followLinks is false. Opening a folder
  // fails.
  EXPECT_FALSE(reader.Open(link, /*followLinks=*/false));
  EXPECT_FALSE(reader.Open(dir.path()));  // a folder is no text
}

TEST(Files, ExclusiveCreationAndConfinement) {
  tsqtest::TempDir dir;
  std::string path = dir.path() + "/new.txt";
  // A second CreateExclusive on an existing path fails and leaves the first content in place.
  EXPECT_TRUE(platform::CreateExclusive(path, "first"));
  EXPECT_FALSE(platform::CreateExclusive(path, "second"));
  EXPECT_EQ(dir.Read("new.txt"), "first");

  struct Case {
    const char* name;
    bool climbs;
  };
  // ClimbsOut takes both slash and backslash as separators and keeps a depth. "a/../b.tsq" comes
  // back to the start and stays inside, while "a/./../../x" ends one level above it. "." counts
  // for nothing, "..." is an ordinary name, and an absolute path does not count as climbing.
  for (Case c : {Case{"a/b.tsq", false}, Case{"a/../b.tsq", false}, Case{"../b.tsq", true},
                 Case{"a\\..\\..\\b", true}, Case{"./../x", true}, Case{"a/./../../x", true},
                 Case{"/abs/path", false}, Case{"..", true}, Case{"...", false}})
    EXPECT_EQ(platform::ClimbsOut(c.name), c.climbs) << c.name;
  // JoinPath adds a slash only when the base has none, so an empty base gives "/x".
  EXPECT_EQ(platform::JoinPath("/srv/t", "x"), "/srv/t/x");
  EXPECT_EQ(platform::JoinPath("/srv/t/", "x"), "/srv/t/x");
  EXPECT_EQ(platform::JoinPath("", "x"), "/x");
}

TEST(Files, TemporaryFilesAreExclusiveAndGoAway) {
  tsqtest::TempDir dir;
  std::string path;
  {
    // Two TempFiles with the same prefix and suffix get different names in the given folder. Each
    // file goes away when its object leaves scope, and Create fails when the folder does not
    // exist.
    platform::TempFile a;
    platform::TempFile b;
    ASSERT_TRUE(a.Create(dir.path(), "T-", ".txt"));
    ASSERT_TRUE(b.Create(dir.path(), "T-", ".txt"));
    EXPECT_NE(a.path(), b.path());
    EXPECT_EQ(a.path().rfind(dir.path() + "/T-", 0), 0u);
    EXPECT_EQ(a.path().substr(a.path().size() - 4), ".txt");
    path = a.path();
    EXPECT_TRUE(platform::FileExists(path));
  }
  EXPECT_FALSE(platform::FileExists(path));
  platform::TempFile none;
  EXPECT_FALSE(none.Create(dir.path() + "/missing", "T-", ".txt"));
}

TEST(Files, CopyReplacesButNeverOntoItself) {
  tsqtest::TempDir dir;
  // The source holds a NUL and a CR LF, so the copy must be byte for byte. The longer target shows
  // that none of its old content remains past the new end.
  std::string from = dir.Write("a", std::string("x\0y\r\n", 5));
  std::string to = dir.Write("b", "longer old text");
  EXPECT_TRUE(platform::CopyFile(from, to));
  EXPECT_EQ(dir.Read("b"), std::string("x\0y\r\n", 5));
  // "/./a" is the source under another spelling, so CopyFile refuses it and the source stays
  // intact. A missing source fails too.
  EXPECT_FALSE(platform::CopyFile(from, dir.path() + "/./a"));
  EXPECT_EQ(dir.Read("a"), std::string("x\0y\r\n", 5));
  EXPECT_FALSE(platform::CopyFile(dir.path() + "/none", to));
}

}  // namespace
