// RANDOM, CENSOR, CHECK and FAILED run through a chain the way a macro runs
// them, on files in the fixture's template folder; and the generator RANDOM
// draws from.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "chain_fixture.h"

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/functions/file_functions.h"
#include "engine/functions/function_chain.h"
#include "platform/process.h"
#include "platform/random.h"

namespace tsqtest {
namespace {

class FileFunctionTest : public ChainTest {
 protected:
  // Runs the chain with no level file left over from an earlier run.
  ChainResult Run(const std::string& value, const std::string& functions,
                  const std::string& name = "") {
    for (int level = 1; level <= 4; ++level) std::remove(tsq::LastErrorPath(level).c_str());
    std::remove((dir_.path() + "/out.html").c_str());
    return RunChain(value, functions, name);
  }


  // Exactly one message, this one, at this level.
  void ExpectMessage(const ChainResult& r, const std::string& message, int level) {
    EXPECT_NE(r.log.find("] Error: " + message + " (template: "), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("Error:"), r.log.rfind("Error:")) << "one message only: " << r.log;
    EXPECT_EQ(LevelsReported(), std::vector<int>{level});
  }

  void ExpectNoMessage(const ChainResult& r) {
    EXPECT_EQ(r.log, "");
    EXPECT_EQ(LevelsReported(), std::vector<int>{});
  }

  // What the replacement template rendered (the processor writes to out.html).
  std::string Rendered() const {
    return dir_.Exists("out.html") ? dir_.Read("out.html") : "(no page)";
  }
};

// --- The generator ---------------------------------------------------------

TEST(RandomGenerator, GivesTheCStandardSequenceForASeed) {
  platform::SeedRandom(1);
  const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
  for (int value : expected) EXPECT_EQ(platform::NextRandom(), value);
  platform::SeedRandom(1);
  EXPECT_EQ(platform::NextRandom(), 16838);
}

TEST(RandomGenerator, ChoosesEvenlyAcrossSeedsTheWayRandomUsesIt) {
  // Seeds differ from request to request (process id + seconds); after the
  // 25 discarded numbers each of three lines must come up about as often.
  int counts[3] = {};
  int low = platform::kRandomMax, high = 0;
  for (unsigned seed = 100000; seed < 103000; ++seed) {
    platform::SeedRandom(seed);
    for (int i = 0; i < 25; ++i) platform::NextRandom();
    int r = platform::NextRandom();
    low = std::min(low, r);
    high = std::max(high, r);
    ++counts[r % 3];
  }
  for (int count : counts) EXPECT_NEAR(count, 1000, 120);
  EXPECT_GE(low, 0);
  EXPECT_LE(high, platform::kRandomMax);
  EXPECT_GT(high, 30000);
}

// --- RANDOM ----------------------------------------------------------------

// Line `index` chosen as RANDOM chooses it for the seed of this second.
size_t ExpectedIndex(size_t count, int64_t seconds) {
  platform::SeedRandom(static_cast<unsigned>(platform::ProcessId() + seconds));
  for (int i = 0; i < 25; ++i) platform::NextRandom();
  size_t r = static_cast<size_t>(platform::NextRandom());
  if (count > 32768) r = r * 32768 + static_cast<size_t>(platform::NextRandom());
  return r % count;
}

TEST_F(FileFunctionTest, RandomLineIsTheDrawnLineWithItsLineFeed) {
  // CR LF reads as a line feed; the last line has none. A file longer than
  // the generator's range still reaches its later lines (two draws).
  std::string big;
  for (int i = 0; i < 40000; ++i) big += "line" + std::to_string(i) + "\n";
  struct Case {
    std::string file;
    std::vector<std::string> lines;
  };
  std::vector<std::string> bigLines;
  for (int i = 0; i < 40000; ++i) bigLines.push_back("line" + std::to_string(i) + "\n");
  const Case cases[] = {
      {"one\ntwo\r\nthree", {"one\n", "two\n", "three"}},
      {"only\n", {"only\n"}},
      {big, bigLines},
  };
  for (const Case& c : cases) {
    dir_.Write("quotes.txt", c.file);
    for (int attempt = 0; attempt < 3; ++attempt) {
      int64_t before = platform::Now().seconds;
      ChainResult r = Run("old", "RANDOM=quotes.txt");
      if (platform::Now().seconds != before) continue;  // the seed changed meanwhile
      EXPECT_EQ(r.output, c.lines[ExpectedIndex(c.lines.size(), before)]);
      EXPECT_EQ(r.status, 0);
      ExpectNoMessage(r);
      break;
    }
  }
}

TEST_F(FileFunctionTest, RandomDirectoryGivesThePathOfADottedEntry) {
  dir_.Write("banners/a.gif", "A");
  dir_.Write("banners/b.gif", "B");
  dir_.Write("banners/old/c.gif", "C");
  dir_.Write("banners/README", "R");
  const std::set<std::string> allowed = {dir_.path() + "/banners/a.gif",
                                         dir_.path() + "/banners/b.gif"};
  for (const char* functions : {"RANDOM=banners", "random=banners", "RANDOM=banners/"}) {
    ChainResult r = Run("old", functions);
    EXPECT_EQ(allowed.count(r.output), 1u) << functions << ": " << r.output;
    EXPECT_EQ(r.status, 0);
    ExpectNoMessage(r);
  }
  // "\" is a separator in the name.
  dir_.Write("art/banners/x.png", "X");
  EXPECT_EQ(Run("old", "RANDOM=art\\banners").output, dir_.path() + "/art/banners/x.png");
}

TEST_F(FileFunctionTest, RandomFailuresReportAndKeepTheValue) {
  dir_.Write("empty.txt", "");
  dir_.Write("plain/old/x.gif", "");
  dir_.Write("plain/README", "");
  std::filesystem::create_directories(dir_.path() + "/dir.d");
  TempDir outside;
  outside.Write("quotes.txt", "secret\n");
  const std::string up = "../" + std::filesystem::path(outside.path()).filename().string();
  struct Case {
    std::string functions, message;
    int level;
  };
  const Case cases[] = {
      {"RANDOM", "Wrong number of arguments for function RANDOM, needs at least 1", 3},
      {"RANDOM=empty.txt", "No data in selected file", 2},
      {"RANDOM=missing.txt", "Unable to open file for reading", 2},
      {"RANDOM=dir.d", "Unable to open file for reading", 2},
      {"RANDOM=missing", "Unable to open directory for reading", 2},
      {"RANDOM=plain/README", "Unable to open directory for reading", 2},
      {"RANDOM=plain", "No files found in selected directory", 2},
      // Outside the template folder, also when the file exists (a name with
      // ".." always names a file).
      {"RANDOM=" + up + "/quotes.txt", "Unable to open file for reading", 2},
      {"RANDOM=.." "\\" + up.substr(3) + "\\quotes.txt", "Unable to open file for reading", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.functions);
    ChainResult r = Run("old", c.functions);
    EXPECT_EQ(r.output, "old");
    EXPECT_EQ(r.status, -1);
    ExpectMessage(r, c.message, c.level);
  }
}

TEST_F(FileFunctionTest, RandomWithAbsoluteFileRefsUsesTheNameAsWritten) {
  TempDir elsewhere;
  elsewhere.Write("quotes.txt", "only\n");
  elsewhere.Write("pics/a.gif", "");
  tsq::gConfig.AbsoluteFileRefs = true;
  EXPECT_EQ(Run("old", "RANDOM=" + elsewhere.path() + "/quotes.txt").output, "only\n");
  EXPECT_EQ(Run("old", "RANDOM=" + elsewhere.path() + "/pics").output,
            elsewhere.path() + "/pics/a.gif");
}

// --- CENSOR ----------------------------------------------------------------

TEST_F(FileFunctionTest, CensorReplacesAValueThatIsAListedWord) {
  const std::string longWord(600, 'x');
  dir_.Write("words.txt", "Darn\nbad word\r\n \t \n\ttab\tbed\n" + longWord + "\nlast");
  struct Case {
    std::string value, functions, result;
  };
  const Case cases[] = {
      {"darn", "CENSOR=words.txt", "*CENSORED*"},
      {"DARN", "censor=words.txt", "*CENSORED*"},
      {"darn it", "CENSOR=words.txt", "darn it"},
      {"dar", "CENSOR=words.txt", "dar"},
      {"darn", "CENSOR=words.txt=###", "###"},
      // Blanks, tabs and line feeds inside a line do not count.
      {"badword", "CENSOR=words.txt", "*CENSORED*"},
      {"bad word", "CENSOR=words.txt", "bad word"},
      {"tabbed", "CENSOR=words.txt", "*CENSORED*"},
      // A line of blanks is no word: an empty value stays.
      {"", "CENSOR=words.txt", ""},
      // A last line without line feed counts; a long line is one word.
      {"LAST", "CENSOR=words.txt", "*CENSORED*"},
      {longWord, "CENSOR=words.txt", "*CENSORED*"},
      {std::string(511, 'x'), "CENSOR=words.txt", std::string(511, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 20) + " / " + c.functions);
    ChainResult r = Run(c.value, c.functions);
    EXPECT_EQ(r.output, c.result);
    EXPECT_EQ(r.status, 0);
    ExpectNoMessage(r);
  }
}

TEST_F(FileFunctionTest, CensorFileThatCannotBeOpenedIsReportedAndTheChainGoesOn) {
  TempDir outside;
  outside.Write("words.txt", "darn\n");
  const std::string up = "../" + std::filesystem::path(outside.path()).filename().string();
  for (const std::string& file : {std::string("missing.txt"), up + "/words.txt"}) {
    SCOPED_TRACE(file);
    ChainResult r = Run("darn", "CENSOR=" + file + "|NOSUCH");
    EXPECT_EQ(r.output, "darn");
    EXPECT_EQ(r.status, 0);
    ExpectMessage(r, "Couldn't open censor file", 2);
  }
  ChainResult r = Run("darn", "CENSOR");
  EXPECT_EQ(r.output, "darn");
  EXPECT_EQ(r.status, -1);
  ExpectMessage(r, "Not enough arguments", 3);

  tsq::gConfig.AbsoluteFileRefs = true;
  EXPECT_EQ(Run("darn", "CENSOR=" + outside.path() + "/words.txt").output, "*CENSORED*");
}

// Without a template folder (and AbsoluteFileRefs off) a name opens nothing,
// not even one that is a complete path.
TEST_F(FileFunctionTest, WithoutTemplateFolderFileNamesOpenNothing) {
  TempDir elsewhere;
  std::string quotes = elsewhere.Write("quotes.txt", "secret\n");
  std::string words = elsewhere.Write("words.txt", "darn\n");
  tsq::gConfig.AbsolutePath.clear();
  const std::string refused = "Template folder not set (AbsolutePath is empty) - refused to open ";
  ChainResult random = Run("old", "RANDOM=" + quotes);
  EXPECT_EQ(random.output, "old");
  EXPECT_NE(random.log.find("] Error: " + refused + quotes + " (template: "), std::string::npos)
      << random.log;
  EXPECT_NE(random.log.find("Unable to open file for reading"), std::string::npos);
  ChainResult censor = Run("darn", "CENSOR=" + words);
  EXPECT_EQ(censor.output, "darn");
  EXPECT_NE(censor.log.find("] Error: " + refused + words + " (template: "), std::string::npos)
      << censor.log;
}

// --- CHECK -----------------------------------------------------------------

class CheckTest : public FileFunctionTest {
 protected:
  void SetUp() override {
    FileFunctionTest::SetUp();
    tsq::gConfig.CheckFile = dir_.Write(
        "checks.txt",
        "ZIP #####\r\n"
        "PHONE ###-####\n"
        "CODE @@-**\n"
        "TABBED\tab#\n"
        " LEAD ##\n"
        "BARE\n"
        "ZIPPLUS #####-####\n");
    dir_.Write("bad.tsq", "replaced");
  }
};

TEST_F(CheckTest, ValueFittingItsPatternPassesUnchanged) {
  struct Case {
    std::string value, functions;
  };
  const Case cases[] = {
      {"12345", "CHECK=bad.tsq=ZIP"},
      {"555-1234", "CHECK=bad.tsq=PHONE"},
      {"Ab-x!", "CHECK=bad.tsq=CODE"},
      {"zZ-  ", "check=bad.tsq=CODE"},
      {"ab7", "CHECK=bad.tsq=TABBED"},
      {"42", "CHECK=bad.tsq=LEAD"},
      // The first line containing the type decides: "IP" is in "ZIP".
      {"12345", "CHECK=bad.tsq=IP"},
      // "ZIPPLUS" lines come after "ZIP": the type "ZIPPLUS" finds its own.
      {"12345-6789", "CHECK=bad.tsq=ZIPPLUS"},
      // A line without blank or tab has an empty pattern.
      {"", "CHECK=bad.tsq=BARE"},
      // No line has the type: everything passes.
      {"", "CHECK=bad.tsq=NOSUCH"},
      {"anything", "CHECK=bad.tsq=NOSUCH"},
      // Without a type only an empty value fails.
      {"x", "CHECK=bad.tsq"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.value + "\" " + c.functions);
    ChainResult r = Run(c.value, c.functions);
    EXPECT_EQ(r.output, c.value);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Rendered(), "(no page)");
    ExpectNoMessage(r);
  }
}

TEST_F(CheckTest, ValueNotFittingReplacesThePage) {
  struct Case {
    std::string value, functions;
  };
  const Case cases[] = {
      {"1234", "CHECK=bad.tsq=ZIP"},
      {"123456", "CHECK=bad.tsq=ZIP"},
      {"1234a", "CHECK=bad.tsq=ZIP"},
      {"", "CHECK=bad.tsq=ZIP"},
      {"555 1234", "CHECK=bad.tsq=PHONE"},
      {"A1-xx", "CHECK=bad.tsq=CODE"},
      {"\xc4" "b-xx", "CHECK=bad.tsq=CODE"},
      {"ab", "CHECK=bad.tsq=TABBED"},
      {"Ab7", "CHECK=bad.tsq=TABBED"},
      {"x", "CHECK=bad.tsq=BARE"},
      {"", "CHECK=bad.tsq"},
      // "\" is a separator in the template name.
      {"", "CHECK=sub\\bad.tsq"},
  };
  dir_.Write("sub/bad.tsq", "replaced");
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.value + "\" " + c.functions);
    ChainResult r = Run(c.value, c.functions);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(r.status, -2);
    EXPECT_EQ(Rendered(), "replaced");
    ExpectNoMessage(r);
  }
}

TEST_F(CheckTest, FailedCheckHandsTheNameToTheReplacement) {
  dir_.Write("bad.tsq", "failed:[[GETDATA::FAILED]].");
  ChainResult r = Run("1", "CHECK=bad.tsq=ZIP", "zip");
  EXPECT_EQ(r.status, -2);
  EXPECT_EQ(Rendered(), "failed:zip.");
  EXPECT_EQ(processor().FailureText, "zip");
}

// The page is gone: a later item (here one that would report) never runs.
TEST_F(CheckTest, NoItemRunsAfterAFailedCheck) {
  ChainResult r = Run("", "CHECK=bad.tsq|CENSOR");
  EXPECT_EQ(r.status, -2);
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(Rendered(), "replaced");
  ExpectNoMessage(r);
}

TEST_F(CheckTest, PassedCheckEndsItsItem) {
  tsq::FunctionChain chain(nullptr, "", "12345", "SETVAR");
  chain.Arguments = {"CHECK", "bad.tsq", "ZIP"};
  EXPECT_EQ(tsq::functions::Check(chain), tsq::kItemComplete);
}

TEST_F(CheckTest, MissingReplacementNameIsReportedWhateverTheValue) {
  for (const std::string& value : {std::string(""), std::string("x")}) {
    ChainResult r = Run(value, "CHECK");
    EXPECT_EQ(r.output, value);
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(Rendered(), "(no page)");
    ExpectMessage(r, "Wrong number of arguments for function CHECK, needs at least 1", 3);
  }
}

TEST_F(CheckTest, UnreadableCheckFileFailsTheCheck) {
  tsq::gConfig.CheckFile = dir_.path() + "/nochecks.txt";
  ChainResult r = Run("12345", "CHECK=bad.tsq=ZIP");
  EXPECT_EQ(r.status, -2);
  EXPECT_EQ(Rendered(), "replaced");
  ExpectMessage(r, "Couldn't open check file " + dir_.path() + "/nochecks.txt", 2);
  // Without a type the file is not needed.
  EXPECT_EQ(Run("12345", "CHECK=bad.tsq").status, 0);
}

TEST_F(CheckTest, ReplacementOutsideTheTemplateFolderIsNotRun) {
  TempDir outside;
  outside.Write("bad.tsq", "outside");
  const std::string up = "../" + std::filesystem::path(outside.path()).filename().string();
  for (const std::string& name : {up + "/bad.tsq", ".." "\\" + up.substr(3) + "\\bad.tsq"}) {
    SCOPED_TRACE(name);
    ChainResult r = Run("", "CHECK=" + name);
    EXPECT_EQ(r.status, -2);
    EXPECT_EQ(r.output, "");
    EXPECT_EQ(Rendered(), "(no page)");
    ExpectMessage(r, "404 - Template file not found: " + dir_.path() + "/" + up + "/bad.tsq", 2);
  }
  tsq::gConfig.AbsoluteFileRefs = true;
  ChainResult r = Run("", "CHECK=" + outside.path() + "/bad.tsq");
  EXPECT_EQ(r.status, -2);
  EXPECT_EQ(Rendered(), "outside");
}

// --- FAILED ----------------------------------------------------------------

TEST_F(FileFunctionTest, FailedGivesTheProcessorsFailureTextUpTo255Characters) {
  const std::string long300(300, 'n');
  for (const std::string& text :
       {std::string(""), std::string("NONE"), std::string("zip"), long300}) {
    processor().FailureText = text;
    ChainResult r = Run("old", "FAILED");
    EXPECT_EQ(r.output, text.substr(0, 255));
    EXPECT_EQ(r.status, 0);
    ExpectNoMessage(r);
  }
}

}  // namespace
}  // namespace tsqtest
