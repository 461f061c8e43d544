// ACTION FILE and ACTION SCRIPT in pages served by the real engine: what
// lands on disk and on the page, the messages, confinement of file names,
// and that no temporary file outlives the request.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "cgi_site.h"

namespace tsqtest {
namespace {

// The header every CGI response begins with; each expected page below is this string followed by
// the rendered text.
const std::string kHtml = "Content-type: text/html\n\n";
// Default query for Show: x=1 makes part.tsq render "part 1 here\n", while s, d, e, f and o carry
// an encoded "/" path, "..", ".", a form name and an operation name that the confinement cases
// splice into macro arguments.
const std::string kQuery = "x=1&s=sub%2Fvictim&d=..&e=.&f=SCRIPT&o=WRITE";
namespace fs = std::filesystem;

// Each test gets a fresh CgiSite whose TempDir lies inside its own folder, plus part.tsq, a
// one-line template that echoes the request value x.
class ActionFileCgi : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory is created before TempDir points at it, so the engine finds it in place. It
    // must also exist for TearDown's emptiness check.
    fs::create_directories(tmp());
    site_.Config("TempDir", tmp());
    site_.Page("part.tsq", "part [[GETDATA:x]] here\n");
  }
  // Runs after every test, the parameterized ones included, so each case also proves that its
  // request left no temporary file behind.
  void TearDown() override {
    // No temporary file outlives a request: neither in TempDir nor in the
    // working directory the engine ran in.
    EXPECT_TRUE(fs::is_empty(tmp())) << "left in TempDir: " << Listing(tmp());
    // Only the top level of the site's folder is scanned. A name fails the check when it starts
    // with one of the three prefixes temp, AcApp or AFRead.
    for (const auto& entry : fs::directory_iterator(site_.dir().path())) {
      std::string name = entry.path().filename().string();
      // rfind(prefix, 0) can only match at position 0, so "!= 0" reads as "does not start with
      // prefix".
      EXPECT_TRUE(name.rfind("temp", 0) != 0 && name.rfind("AcApp", 0) != 0 &&
                  name.rfind("AFRead", 0) != 0)
          << "left in the working directory: " << name;
    }
  }
  // Builds the failure message only: full paths, each followed by a space.
  static std::string Listing(const std::string& dir) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(dir)) names += entry.path().string() + " ";
    return names;
  }
  std::string tmp() const { return site_.dir().path() + "/tmp"; }
  // Writes the page as p.tsq, replacing the one from any earlier call, then requests it. The
  // caller's query follows "template=p.tsq&", so it needs no leading "&".
  RunResult Show(const std::string& page, const std::string& query = kQuery) {
    site_.Page("p.tsq", page);
    return site_.Get("template=p.tsq&" + query);
  }
  // Pages written by site_.Page land under "site/", so these two helpers look there.
  bool SiteHas(const std::string& name) const { return site_.dir().Exists("site/" + name); }
  std::string SiteFile(const std::string& name) const { return site_.dir().Read("site/" + name); }

  CgiSite site_;
};

// A long WRITE and the lower-case short form f:a (append), both into out.html. Each macro renders
// to nothing, hence "<><>". The file must end up as exactly two rendered copies, so WRITE has to
// drop the longer earlier text rather than overwrite in place.
TEST_F(ActionFileCgi, WriteRendersIntoAFileReplacingItAndAppendAddsToIt) {
  site_.Page("out.html", "older and longer text\n");
  RunResult r = Show("<[[ACTION:FILE:WRITE:out.html:part.tsq]]>"
                     "<[[action:f:a:out.html:part.tsq]]>");
  EXPECT_EQ(r.out, kHtml + "<><>");
  EXPECT_EQ(SiteFile("out.html"), "part 1 here\npart 1 here\n");
  ExpectLog(site_, "");
}

// The second READ pipes the rendered text through CAPS, then REVERSE: "part ab here\n" becomes
// "PART AB HERE\n", and reversing that puts the newline first, giving "\nEREH BA TRAP".
TEST_F(ActionFileCgi, ReadWritesTheRenderedTemplateThroughItsFunctions) {
  RunResult r = Show("<[[ACTION:FILE:READ:part.tsq]]>"
                     "<[[ACTION:F:R:part.tsq:CAPS|REVERSE]]>", "x=ab");
  EXPECT_EQ(r.out, kHtml + "<part ab here\n><\nEREH BA TRAP>");
  ExpectLog(site_, "");
}

TEST_F(ActionFileCgi, ReadOfALongTemplateLosesNothing) {
  std::string big;
  // About 33 KB of numbered lines. READ must return every byte, and LENGTH must equal big.size(),
  // so no fixed-size buffer may cut the output short.
  for (int i = 0; i < 3000; ++i) big += "line " + std::to_string(i) + "\n";
  site_.Page("big.tsq", big);
  RunResult r = Show("[[ACTION:FILE:READ:big.tsq]]|[[ACTION:FILE:READ:big.tsq:LENGTH]]");
  EXPECT_EQ(r.out, kHtml + big + "|" + std::to_string(big.size()));
}

TEST_F(ActionFileCgi, NestedReadsOfOneselfStop) {
  // p.tsq reads itself. The nesting must stop at depth 16 with a logged error while the request
  // still exits with status 0.
  RunResult r = Show("x[[ACTION:FILE:READ:p.tsq]]y");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Logged(site_.ErrorLog(),
                     "Action File: templates rendered into files nest deeper than 16"))
      << site_.ErrorLog();
}

TEST_F(ActionFileCgi, CopyAndDelete) {
  site_.Page("a.txt", "alpha\r\nbeta");
  // The short form D deletes gone.txt, which never existed, and the expected log is still empty.
  RunResult r = Show("<[[ACTION:FILE:COPY:a.txt:b.txt]][[ACTION:FILE:DELETE:a.txt]]"
                     "[[ACTION:FILE:D:gone.txt]]>");
  EXPECT_EQ(r.out, kHtml + "<>");
  EXPECT_FALSE(SiteHas("a.txt"));
  // The "\r\n" in the source shows that COPY transfers the bytes unchanged, without line-end
  // conversion.
  EXPECT_EQ(SiteFile("b.txt"), "alpha\r\nbeta");  // copied byte for byte
  ExpectLog(site_, "");
}

TEST_F(ActionFileCgi, CopyOntoItselfKeepsTheFile) {
  site_.Page("a.txt", "alpha");
  // "./a.txt" names the same file as "a.txt". The copy is refused with a message, and the content
  // stays intact instead of being truncated.
  Show("[[ACTION:FILE:COPY:a.txt:./a.txt]]");
  EXPECT_EQ(SiteFile("a.txt"), "alpha");
  ExpectLog(site_, "Action File Copy: Failed copying " + site_.site() + "/a.txt to " +
                       site_.site() + "/./a.txt");
}

// One row of the message table: the macro under test and the error it should log, written as a
// regex fragment. An empty message means the log must stay empty.
struct MessageCase {
  const char* name;
  std::string macro;
  std::string message;  // relative names below the site folder as "@/"
};

// Lets gtest print the case's name in test output instead of the struct's raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os) { *os << c.name; }

// Because it inherits ActionFileCgi, every case gets the same SetUp and the temporary-file check
// in TearDown.
class ActionFileMessages : public ActionFileCgi,
                           public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ActionFileMessages, ReportAndTheRunGoesOn) {
  const MessageCase& c = GetParam();
  // The macro is wrapped as "<" + macro + ">after", so the page must still render to its end after
  // the error.
  RunResult r = Show("<" + c.macro + ">after");
  EXPECT_EQ(r.status, 0);
  // The size test comes first so that substr never starts beyond the string's end.
  EXPECT_TRUE(r.out.size() >= 6 && r.out.substr(r.out.size() - 6) == ">after") << r.out;
  // Turns "@/" into the site folder plus "/". For example, "@/none.tsq" becomes "<site>/none.tsq".
  std::string message = std::regex_replace(c.message, std::regex("@/"), site_.site() + "/");
  if (message.empty())
    ExpectLog(site_, "");
  else
    EXPECT_TRUE(std::regex_search(site_.ErrorLog(), std::regex("\\] Error: " + message +
                                                               " \\(template: ")))
        << site_.ErrorLog();
  // No case in either table may create out.html, not even WRITE cases that fail after the name has
  // been checked.
  EXPECT_FALSE(SiteHas("out.html"));
}

// read_missing expects a temporary name with six word characters after "AFRead-Temp-". The unknown
// operation MOVE is expected to log nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActionFileMessages,
    ::testing::Values(
        MessageCase{"write_no_file", "[[ACTION:FILE:WRITE]]",
                    "Action File Write: No filename specified to write"},
        MessageCase{"write_no_template", "[[ACTION:FILE:WRITE:out.html]]",
                    "Action File Write: No template name specified to process"},
        MessageCase{"append_no_file", "[[ACTION:FILE:APPEND]]",
                    "Action File Append: No filename given to append to"},
        MessageCase{"append_no_template", "[[ACTION:FILE:APPEND:out.html]]",
                    "Action File Append: No template name given to process"},
        MessageCase{"read_no_template", "[[ACTION:FILE:READ]]",
                    "Action File Read: No template name specified"},
        MessageCase{"read_missing", "[[ACTION:FILE:READ:none.tsq]]",
                    "ACTION:FILE:READ - Unable to process .*/tmp/AFRead-Temp-\\w{6}\\.txt"},
        MessageCase{"write_missing_template", "[[ACTION:FILE:WRITE:out2.html:none.tsq]]",
                    "404 - Template file not found: @/none.tsq"},
        MessageCase{"write_missing_folder", "[[ACTION:FILE:WRITE:no/out.html:part.tsq]]",
                    "Output File Not Found, looking for @/no/out.html, make sure the "
                    "directory listed exists"},
        MessageCase{"delete_no_file", "[[ACTION:FILE:DELETE]]",
                    "Action File Delete: No file name specified"},
        MessageCase{"copy_no_source", "[[ACTION:FILE:COPY]]",
                    "Action File Copy: No source file specified"},
        MessageCase{"copy_no_destination", "[[ACTION:FILE:COPY:part.tsq]]",
                    "Action File Copy: No destination file specified"},
        MessageCase{"copy_missing", "[[ACTION:FILE:COPY:none:out.html]]",
                    "Action File Copy: Failed copying @/none to @/out.html"},
        MessageCase{"unknown_operation", "[[ACTION:FILE:MOVE:part.tsq:out.html]]", ""},
        MessageCase{"script_no_commands", "[[ACTION:SCRIPT]]",
                    "Action Script: No commands given"},
        MessageCase{"script_fails", "[[ACTION:SCRIPT:exit 3]]",
                    "Action Script: Command ended with exit status 3"}));

// Names that would leave the template folder are refused with the
// operation's own message, and nothing outside is touched.
INSTANTIATE_TEST_SUITE_P(
    Confinement, ActionFileMessages,
    ::testing::Values(
        MessageCase{"write_climbs", "[[ACTION:FILE:WRITE:../victim:part.tsq]]",
                    "Output File Not Found, looking for @/\\.\\./victim, make sure the "
                    "directory listed exists"},
        MessageCase{"append_climbs", "[[ACTION:FILE:APPEND:sub/../../victim:part.tsq]]",
                    "Output File Not Found, looking for @/sub/\\.\\./\\.\\./victim, make sure "
                    "the directory listed exists"},
        MessageCase{"read_climbs", "[[ACTION:FILE:READ:../victim]]",
                    "404 - Template file not found: @/\\.\\./victim"},
        MessageCase{"write_template_climbs", "[[ACTION:FILE:WRITE:out.html:..\\victim]]",
                    "404 - Template file not found: @/\\.\\./victim"},
        MessageCase{"delete_climbs", "[[ACTION:FILE:DELETE:../victim]]",
                    "Action File Delete: Unable to delete @/\\.\\./victim"},
        MessageCase{"copy_from_outside", "[[ACTION:FILE:COPY:../victim:out.html]]",
                    "Action File Copy: Failed copying @/\\.\\./victim to @/out.html"},
        MessageCase{"copy_to_outside", "[[ACTION:FILE:COPY:part.tsq:../victim]]",
                    "Action File Copy: Failed copying @/part.tsq to @/\\.\\./victim"},
        // A request value spliced into a name stays one name: its "/" and
        // its ".." are no path steps.
        MessageCase{"data_separator", "[[ACTION:FILE:DELETE:[[GETDATA:s]]]]",
                    "Action File Delete: Unable to delete @/sub/victim"},
        MessageCase{"data_dots", "[[ACTION:FILE:DELETE:sub/[[GETDATA:d]]]]",
                    "Action File Delete: Unable to delete @/sub/\\.\\."},
        MessageCase{"data_half_dots", "[[ACTION:FILE:DELETE:sub/.[[GETDATA:e]]]]",
                    "Action File Delete: Unable to delete @/sub/\\.\\."},
        // A delivered value names an app, never a form or an operation.
        MessageCase{"data_form_is_no_keyword", "[[ACTION:[[GETDATA:f]]:touch out.html]]",
                    "Make sure SCRIPT is installed "},
        MessageCase{"data_operation_is_no_keyword",
                    "[[ACTION:FILE:[[GETDATA:o]]:out.html:part.tsq]]", ""}));

TEST_F(ActionFileCgi, ConfinementTouchesNothingOutside) {
  // A file outside the site folder and one in site/sub, both holding "keep". AbsoluteFileRefs is
  // off, so every name is taken relative to the template folder.
  site_.dir().Write("victim", "keep");
  site_.Page("sub/victim", "keep");
  site_.Config("AbsoluteFileRefs", "off");
  // A climbing WRITE, DELETE and COPY, plus a DELETE whose name arrives as x=sub/victim. All four
  // must leave both files reading "keep".
  RunResult r = Show("[[ACTION:FILE:WRITE:../victim:part.tsq]][[ACTION:FILE:DELETE:../victim]]"
                     "[[ACTION:FILE:COPY:part.tsq:../victim]][[ACTION:FILE:DELETE:[[GETDATA:x]]]]",
                     "x=sub/victim");
  EXPECT_EQ(site_.dir().Read("victim"), "keep");
  EXPECT_EQ(SiteFile("sub/victim"), "keep");
}

// With AbsoluteFileRefs on, an absolute path written in the template is used as given: the copy
// from outside succeeds. The same path delivered through the request value f is still refused, and
// the refusal is logged.
TEST_F(ActionFileCgi, AbsoluteFileRefsTakeWrittenPathsButNotDeliveredOnes) {
  site_.Config("AbsoluteFileRefs", "on");
  std::string other = site_.dir().path() + "/other.txt";
  site_.dir().Write("other.txt", "x");
  site_.Page("p.tsq", "[[ACTION:FILE:COPY:" + other + ":" + site_.site() + "/copy.txt]]"
                     "[[ACTION:FILE:DELETE:[[GETDATA:f]]]]");
  // The template itself is requested by absolute path, which the setting also permits.
  site_.Get("template=" + site_.site() + "/p.tsq&f=" + other);
  EXPECT_EQ(SiteFile("copy.txt"), "x");
  EXPECT_TRUE(site_.dir().Exists("other.txt"));
  ExpectLog(site_, "Action File Delete: Unable to delete " + other);
}

// Write and Delete are switched off in different cases, "OFF" and "off". Neither WRITE nor the
// COPY into out.html leaves a file, DELETE keeps keep.txt, READ still renders, and nothing is
// logged.
TEST_F(ActionFileCgi, SwitchedOffOperationsFailSilently) {
  site_.Config("MacroActionFileWrite", "OFF");
  site_.Config("MacroActionFileDelete", "off");
  site_.Page("keep.txt", "k");
  RunResult r = Show("<[[ACTION:FILE:WRITE:out.html:part.tsq]]"
                     "[[ACTION:FILE:COPY:part.tsq:out.html]][[ACTION:FILE:DELETE:keep.txt]]>"
                     "[[ACTION:FILE:READ:part.tsq]]");
  EXPECT_EQ(r.out, kHtml + "<>part 1 here\n");
  EXPECT_FALSE(SiteHas("out.html"));
  EXPECT_TRUE(SiteHas("keep.txt"));
  ExpectLog(site_, "");
}

TEST_F(ActionFileCgi, ASwitchedOffFormIsTakenAsAnAppName) {
  // With the FILE and SCRIPT forms off, the engine treats each word as an app name and logs "Make
  // sure … is installed".
  site_.Config("MacroActionFile", "Off");
  site_.Config("MacroActionScript", "off");
  RunResult r = Show("<[[ACTION:FILE:WRITE:out.html:part.tsq]][[ACTION:SCRIPT:echo hi]]>");
  EXPECT_EQ(r.out, kHtml + "<>");
  EXPECT_TRUE(Logged(site_.ErrorLog(), "Make sure FILE is installed ")) << site_.ErrorLog();
  EXPECT_TRUE(Logged(site_.ErrorLog(), "Make sure SCRIPT is installed ")) << site_.ErrorLog();
  EXPECT_FALSE(SiteHas("out.html"));
}

TEST_F(ActionFileCgi, EverythingActionOffFailsWithoutAMessage) {
  // With MacroAction off, both the SCRIPT call and the WORDS app call render nothing and log
  // nothing.
  site_.Config("MacroAction", "oFF");
  site_.Config("MacroActionScript", "off");
  RunResult r = Show("<[[ACTION:SCRIPT:echo hi]][[ACTION:WORDS:a:part.tsq]]>");
  EXPECT_EQ(r.out, kHtml + "<>");
  ExpectLog(site_, "");
}

TEST_F(ActionFileCgi, MissingNamesAreSyntaxErrorsAndFailedWorkIsCritical) {
  // The debug screen at level 2 shows critical errors (2) but not syntax
  // errors (3).
  site_.Config("DebugLevel", "2");
  RunResult r = Show("[[ACTION:FILE:DELETE]][[ACTION:FILE:COPY:none:out.html]]");
  EXPECT_NE(r.out.find("Action File Copy: Failed copying"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Action File Delete: No file name specified"), std::string::npos) << r.out;
  EXPECT_TRUE(Logged(site_.ErrorLog(), "Action File Delete: No file name specified"));
}

// --- SCRIPT -------------------------------------------------------------------

TEST_F(ActionFileCgi, ScriptWritesStandardOutputOnly) {
  // Only standard output reaches the page: stderr lands neither in r.out nor in r.err. The printf
  // output has no final newline, and the short form A:S:true renders nothing.
  RunResult r = Show("<[[ACTION:SCRIPT:echo out; echo err >&2; printf 'a\\nb']]>"
                     "<[[A:S:true]]>");
  EXPECT_EQ(r.out, kHtml + "<out\na\nb><>");
  EXPECT_EQ(r.err, "");
  ExpectLog(site_, "");
}

TEST_F(ActionFileCgi, ScriptOutputOfAnyLengthArrivesWhole) {
  // 5000 'x' bytes followed by seq's lines. The whole stream must arrive in order, so output is
  // not cut at any fixed size.
  RunResult r = Show("[[ACTION:SCRIPT:head -c 5000 /dev/zero | tr '\\0' x; seq 1 3]]");
  EXPECT_EQ(r.out, kHtml + std::string(5000, 'x') + "1\n2\n3\n");
}

TEST_F(ActionFileCgi, ScriptsRunInScriptDir) {
  fs::create_directories(site_.dir().path() + "/scripts");
  // pwd prints the directory the command ran in. A ScriptDir that does not exist yields no output
  // and a logged error.
  site_.Config("ScriptDir", site_.dir().path() + "/scripts");
  RunResult r = Show("<[[ACTION:SCRIPT:pwd]]>");
  EXPECT_EQ(r.out, kHtml + "<" + site_.dir().path() + "/scripts\n>");
  site_.Config("ScriptDir", site_.dir().path() + "/none");
  r = Show("<[[ACTION:SCRIPT:pwd]]>");
  EXPECT_EQ(r.out, kHtml + "<>");
  ExpectLog(site_, "Unable to process Action Script");
}

TEST_F(ActionFileCgi, AFailingScriptKeepsItsOutputAndIsReported) {
  // ls on a missing directory exits with status 2. The "partial" line printed before it stays on
  // the page, and the page goes on after the macro.
  RunResult r = Show("<[[ACTION:SCRIPT:echo partial; ls /no/such/dir]]>after");
  EXPECT_EQ(r.out, kHtml + "<partial\n>after");
  ExpectLog(site_, "Action Script: Command ended with exit status 2");
}

TEST_F(ActionFileCgi, ShellQuoteKeepsARequestValueOneWord) {
  // Without quoting the value would run a second command and redirect.
  std::string value = "a'b; touch pwned > x $(id) `id` \"q\" \\ *";
  std::string encoded;
  // Percent-encodes every byte, so quotes, spaces and shell signs reach the engine unchanged. For
  // example, "'" is sent as "%27".
  for (unsigned char c : value) {
    // Four bytes hold "%" plus two hex digits and the terminator.
    char hex[4];
    snprintf(hex, sizeof hex, "%%%02X", c);
    encoded += hex;
  }
  // printf '%s|' prints each argument followed by "|". A correctly quoted value is a single
  // argument, so the output is value|end|.
  RunResult r = Show("<[[ACTION:SCRIPT:printf '%s|' [[GETDATA:v:SHELLQUOTE]] end]]>",
                     "v=" + encoded);
  EXPECT_EQ(r.out, kHtml + "<" + value + "|end|>");
  // pwned would exist only if the text after ";" had run as a second command.
  EXPECT_FALSE(site_.dir().Exists("pwned"));
  ExpectLog(site_, "");
}

TEST_F(ActionFileCgi, AScriptSeesAndChangesTheRequestsVariablesInTheStore) {
  // The command finds the request's variables under its process id in the
  // store, and what it stores there is the request's afterwards.
  const std::string tsqreg = BinPath("tsqreg");
  // The key ends in $PPID, the process id of the shell's parent. get prints "before" into the
  // page; set stores "after", which GETDATA::VAR=v shows once the script returns.
  RunResult r = Show(
      "[[SET:VAR:v=before]]<[[ACTION:SCRIPT:K='SOFTWARE\\Tessarine\\Variable\\'$PPID; " +
      tsqreg + " get \"$K\" v; " + tsqreg + " set \"$K\" v after]]>[[GETDATA::VAR=v]]");
  EXPECT_EQ(r.out, kHtml + "<before\n>after");
  ExpectLog(site_, "");
  // Nothing of the request is left in the store.
  RunOptions options;
  // After the request the variable key lists only Global, so nothing stored under the request's id
  // remains.
  options.args = {"--store", site_.store(), "keys", "SOFTWARE\\Tessarine\\Variable"};
  RunResult keys = RunProgram(tsqreg, options);
  EXPECT_EQ(keys.out, "Global\n");
}

}  // namespace
}  // namespace tsqtest
