// The engine run as a web server runs it: environment, standard input, the
// page on standard output and the exit status, on a store made with tsqreg.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "cgi_site.h"

namespace tsqtest {
namespace {

// Every normal page starts with this: the content-type line, then the blank line that ends the
// response header.
const std::string kHtml = "Content-type: text/html\n\n";
// For a missing template, the status line must come before the content type, so it is prefixed to
// kHtml.
const std::string kNotFound = "Status: 404 Not Found\n" + kHtml;
// The engine writes this when it finds no query anywhere; the cases that expect it also expect
// exit status 1.
const std::string kUsage = "Content-type: text/html\n\n Usage: tessarine [template]\n ";

// Each test starts with two pages, one in a subfolder, so that separators and relative names can
// be checked against a known result.
class Cgi : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Page("a.tsq", "page a");
    site_.Page("sub/b.tsq", "page b");
  }
  CgiSite site_;
};

// --- Input: where the query string comes from ------------------------------

struct InputCase {
  // Case name; PrintTo and the instantiation's name generator use it, so it must be unique and a
  // valid test-name identifier.
  const char* name;
  // Environment variables given to the engine, as a web server would set them.
  std::map<std::string, std::string> env;
  // Bytes fed to standard input, read only for POST.
  std::string input;
  // Command-line arguments, which a web server passes for some requests.
  std::vector<std::string> args;
  // The whole expected standard output, header included.
  std::string output;
  // Expected exit status: 0 for a page, 1 when only the usage text is written.
  int status;
};

// Makes gtest print the case name instead of a byte dump of the struct.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

class CgiInput : public Cgi, public ::testing::WithParamInterface<InputCase> {};

TEST_P(CgiInput, SettlesTheQuery) {
  const InputCase& c = GetParam();
  RunResult r = site_.Run(c.env, c.input, c.args);
  EXPECT_EQ(r.out, c.output);
  EXPECT_EQ(r.status, c.status);
}

using Env = std::map<std::string, std::string>;

// Worked lengths: 14 is the size of "template=a.tsq", so the trailing IGNORED is never read; 18 is
// the size of "template=sub/b.tsq". A declared length of 0 means the body is not read at all, so
// without a QUERY_STRING the usage text appears. The method name matches case-insensitively, any
// method other than POST is handled like GET, and a non-empty GET query string takes precedence
// over the argument.
INSTANTIATE_TEST_SUITE_P(
    Requests, CgiInput,
    ::testing::Values(
        InputCase{"get", Env{{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", "template=a.tsq"}}, "",
                  {}, kHtml + "page a", 0},
        InputCase{"get_ignores_argument",
                  Env{{"REQUEST_METHOD", "get"}, {"QUERY_STRING", "template=a.tsq"}}, "",
                  {"template=sub/b.tsq"}, kHtml + "page a", 0},
        InputCase{"get_empty_takes_argument", Env{{"REQUEST_METHOD", "GET"}}, "",
                  {"template=sub/b.tsq"}, kHtml + "page b", 0},
        InputCase{"get_empty_without_argument", Env{{"REQUEST_METHOD", "GET"}, {"QUERY_STRING", ""}},
                  "", {}, kUsage, 1},
        InputCase{"other_method_like_get",
                  Env{{"REQUEST_METHOD", "HEAD"}, {"QUERY_STRING", "template=a.tsq"}}, "", {},
                  kHtml + "page a", 0},
        InputCase{"post_declared_length",
                  Env{{"REQUEST_METHOD", "POST"}, {"HTTP_CONTENT_LENGTH", "14"}},
                  "template=a.tsqIGNORED", {}, kHtml + "page a", 0},
        InputCase{"post_web_server_content_length",
                  Env{{"REQUEST_METHOD", "POST"}, {"CONTENT_LENGTH", "18"}},
                  "template=sub/b.tsq", {}, kHtml + "page b", 0},
        InputCase{"post_body_shorter_than_declared",
                  Env{{"REQUEST_METHOD", "POST"}, {"HTTP_CONTENT_LENGTH", "500"}},
                  "template=a.tsq", {}, kHtml + "page a", 0},
        InputCase{"post_without_length_reads_to_end", Env{{"REQUEST_METHOD", "POST"}},
                  "template=a.tsq", {}, kHtml + "page a", 0},
        InputCase{"post_zero_length_keeps_query",
                  Env{{"REQUEST_METHOD", "POST"}, {"HTTP_CONTENT_LENGTH", "0"}}, "template=a.tsq",
                  {}, kUsage, 1},
        InputCase{"post_zero_length_with_server_query",
                  Env{{"REQUEST_METHOD", "POST"}, {"HTTP_CONTENT_LENGTH", "0"},
                      {"QUERY_STRING", "template=sub/b.tsq"}},
                  "", {}, kHtml + "page b", 0},
        InputCase{"command_line_argument", Env{}, "", {"template=a.tsq&name=x"}, kHtml + "page a",
                  0}),
    [](const auto& info) { return info.param.name; });

// The body has no template key, so it is taken whole as the name; the 0xff byte must not end the
// read, and the full name, y.tsq included, must appear in the not-found path.
TEST_F(Cgi, PostBodyWithHighByteIsReadWhole) {
  RunResult r = site_.Post("x\xff" "y.tsq", {});
  EXPECT_EQ(r.out, kNotFound +
                       "<h1>404 Not Found</h1>Tessarine could not locate the specified template "
                       "Tried to open: " + site_.site() + "/x\xffy.tsq");
}

// With no method, no argument and no input, the query stored under Debug in the store is run
// instead.
TEST_F(Cgi, ReplaysStoredDebugQueryWithoutMethodOrArgument) {
  Reg(site_.store(), {"set", "SOFTWARE\\Tessarine", "Debug", "template=sub/b.tsq"});
  EXPECT_EQ(site_.Run({}).out, kHtml + "page b");
}

// Without a template folder nothing a request names is opened: not the
// template, not the header file, not a full path given as the query.
TEST_F(Cgi, WithoutTemplateFolderNothingIsOpened) {
  // Message prefix that is expected in the logs for every refused open.
  const std::string refused = "Template folder not set (AbsolutePath is empty) - refused to open ";
  // Page returns the file's full path, used below both as an argument and as a query.
  std::string page = site_.Page("plain.tsq", "plain [[BR]]");

  // No store at all: reported on standard error (there is no log folder),
  // and the command-line template is not run.
  RunOptions options;
  // Points the engine at a store file that does not exist, so nothing is configured.
  options.env = {{"TESSARINE_REGISTRY", site_.dir().path() + "/none.db"}};
  options.args = {page};
  RunResult r = RunProgram("tessarine", options);
  // With no store even the content type is empty, so the content-type line carries no value.
  EXPECT_EQ(r.out.find("Status: 404 Not Found\nContent-type: \n\n<h1>404 Not Found</h1>"), 0u)
      << r.out;
  // "plain" is first found inside the name "plain.tsq", so the template text was never written; if
  // neither appears, both finds are npos and still equal.
  EXPECT_EQ(r.out.find("plain"), r.out.find("plain.tsq"));
  EXPECT_NE(r.err.find("] Error: Configuration store " + site_.dir().path() +
                       "/none.db cannot be read - running with the defaults"),
            std::string::npos)
      << r.err;
  // The command-line full path is refused too, and logged with the same prefix.
  EXPECT_NE(r.err.find("] Error: " + refused + page), std::string::npos) << r.err;
  // A refused open still exits with status 0, unlike the usage case.
  EXPECT_EQ(r.status, 0);

  // A store without AbsolutePath (and AbsoluteFileRefs off).
  CgiSite bare;
  // The fresh site has a store, but its template folder value is removed.
  Reg(bare.store(), {"delete", "SOFTWARE\\Tessarine\\Config", "AbsolutePath"});
  // Covers each way a request can name a file: the template key, the first token, the header-file
  // key, and a full path given either way.
  for (const std::string& query :
       {std::string("template=/etc/passwd"), std::string("/etc/passwd"),
        std::string("template=a.tsq&headerfile=/etc/passwd"), "template=" + page, page}) {
    RunResult got = bare.Get(query);
    // "root:" would appear only if /etc/passwd had been copied into the page.
    EXPECT_EQ(got.out.find("root:"), std::string::npos) << query;
    EXPECT_EQ(got.out.find("plain"), got.out.find("plain.tsq")) << query;
    // Searched rather than anchored, since the 404 page may be preceded by other output.
    EXPECT_NE(got.out.find(kNotFound + "<h1>404 Not Found</h1>"), std::string::npos) << query;
  }
  std::string log = bare.ErrorLog();
  EXPECT_TRUE(Logged(log, refused + "/etc/passwd")) << log;
  EXPECT_TRUE(Logged(log, refused + page)) << log;
}

TEST_F(Cgi, StoreThatCannotBeReadIsReported) {
  // 4096 bytes of 'g' cannot be read as a store, which is different from a missing file.
  std::string garbage = site_.dir().Write("garbage.db", std::string(4096, 'g'));
  RunOptions options;
  options.env = {{"TESSARINE_REGISTRY", garbage},
                 {"REQUEST_METHOD", "GET"},
                 {"QUERY_STRING", "template=a.tsq"}};
  RunResult r = RunProgram("tessarine", options);
  EXPECT_NE(r.err.find("] Error: Configuration store " + garbage +
                       " cannot be read - running with the defaults"),
            std::string::npos)
      << r.err;
  // Running with the defaults leaves no template folder, so a.tsq is not served.
  EXPECT_EQ(r.out.find("page a"), std::string::npos);
  // A readable store without the configuration key is no error.
  CgiSite empty;
  // Removing the whole Config key leaves a readable store with nothing in it, which must not be
  // reported as unreadable.
  Reg(empty.store(), {"delete", "SOFTWARE\\Tessarine\\Config"});
  RunResult keyless = empty.Get("template=a.tsq");
  EXPECT_EQ(keyless.err.find("cannot be read"), std::string::npos) << keyless.err;
}

// A POST body is bounded by MaxPostSize (16 MiB unless set): over it the
// request is answered with 413 and reported; up to it the whole body is the
// query, wherever in it the template is named.
TEST_F(Cgi, PostBodyIsBoundedAndReadWholeUpToTheBound) {
  // The exact answer expected once MaxPostSize is lowered to 100 below.
  const std::string refused413 = "Status: 413 Payload Too Large\n" + kHtml +
                                 "<h1>413 Payload Too Large</h1>Tessarine accepts request "
                                 "bodies of at most 100 bytes";
  site_.Page("v.tsq", "[[GETDATA:v:LENGTH]]");
  // filler is 20003 bytes; adding the 20 bytes of "template=v.tsq&v=abc" gives the declared
  // length. LENGTH of v is 3, so a page of "3" proves the template key after the filler was read.
  const std::string filler = "f=" + std::string(20000, 'x') + "&";
  // Default bound: far over the old 8 KB, declared or not.
  EXPECT_EQ(site_.Post(filler + "template=v.tsq&v=abc",
                       {{"CONTENT_LENGTH", std::to_string(filler.size() + 20)}})
                .out,
            kHtml + "3");
  // No declared length: the body is read to its end and v, at 4 bytes, still arrives.
  EXPECT_EQ(site_.Post(filler + "template=v.tsq&v=abcd", {}).out, kHtml + "4");

  // Lowering the bound makes the limit cheap to hit exactly.
  site_.Config("MaxPostSize", "100");
  // "template=v.tsq&v=" is 17 bytes, and 17 + 83 = 100, so v's length of 83 is the page.
  const std::string body100 = "template=v.tsq&v=" + std::string(83, 'y');  // 100 bytes
  ASSERT_EQ(body100.size(), 100u);
  // Exactly at the bound is accepted, whether the length is declared or not.
  EXPECT_EQ(site_.Post(body100, {{"CONTENT_LENGTH", "100"}}).out, kHtml + "83");
  EXPECT_EQ(site_.Post(body100, {}).out, kHtml + "83");

  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string size;
  };
  // Three ways of exceeding the bound. The huge value is past the 32-bit range, yet it must be
  // refused and logged exactly as given. Without a declared size, only "more than 100" is known.
  const Case cases[] = {
      {"declared", {{"CONTENT_LENGTH", "101"}}, "101"},
      {"declared_huge", {{"HTTP_CONTENT_LENGTH", "99999999999"}}, "99999999999"},
      {"undeclared", {}, "more than 100"},
  };
  for (const Case& c : cases) {
    // body100 plus one byte makes 101 bytes, one over the bound.
    RunResult r = site_.Post(body100 + "y", c.env);
    EXPECT_EQ(r.out, refused413) << c.name;
    // A refused body ends with status 1, as the usage case does.
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_TRUE(Logged(site_.ErrorLog(), "POST body of " + c.size +
                                             " bytes refused - the limit (MaxPostSize) is 100 "
                                             "bytes"))
        << c.name << "\n" << site_.ErrorLog();
  }
}

// --- Special requests -------------------------------------------------------

TEST_F(Cgi, SpecialRequestsAnswerAndEndWithStatusOne) {
  // The trailing two spaces are part of the expected text, so the comparison is exact.
  const std::string version =
      kHtml + "<html><body bgcolor=white>Tessarine Version 2.5 for Windows NT  ";
  // The special word matches regardless of letter case.
  for (const char* word : {"VERSION", "version", "Version"}) {
    RunResult r = site_.Get(word);
    EXPECT_EQ(r.out, version) << word;
    EXPECT_EQ(r.status, 1) << word;
  }
  // Help has four spellings, switch forms included; only anchors in the page are checked, not its
  // whole text.
  for (const char* word : {"HELP", "help", "-H", "/h"}) {
    RunResult r = site_.Get(word);
    EXPECT_EQ(r.out.find(kHtml + "<html><body bgcolor=white>"), 0u) << word;
    EXPECT_NE(r.out.find("Tessarine 2.5 Help"), std::string::npos) << word;
    EXPECT_NE(r.out.find("<h1>RTFM</h1>"), std::string::npos) << word;
    EXPECT_EQ(r.status, 1);
  }
}

TEST_F(Cgi, HelpLinksToTheConfiguredManual) {
  // The address holds & and a double quote, which must be escaped as entities inside the href
  // attribute.
  site_.Config("ManualAddress", "https://docs.example/manual?a=1&b=\"2\"");
  RunResult r = site_.Get("help");
  EXPECT_NE(r.out.find("href=\"https://docs.example/manual?a=1&amp;b=&quot;2&quot;\""),
            std::string::npos)
      << r.out;
}

TEST_F(Cgi, NearMissesOfSpecialWordsRunNormally) {
  // Extra characters, a trailing space, or the word used as a key or value must not trigger the
  // special handling.
  for (const char* query : {"VERSION2", "VERSION ", "ADMIN=1", "template=ADMIN"}) {
    RunResult r = site_.Get(query);
    // They fall through to a normal template lookup, and the templates are not found.
    EXPECT_EQ(r.out.find(kNotFound), 0u) << query;
    EXPECT_EQ(r.status, 0) << query;
  }
}

TEST_F(Cgi, AdminLoginPagePostsToTheEngine) {
  // The form's action is taken from SCRIPT_NAME, and its hidden template field leads to the admin
  // main page.
  const std::string page =
      kHtml +
      "<html><body bgcolor=white><h1><center>Tessarine 2.5 Web Admin</center></h1><br>"
      "<form method=POST action=\"/cgi-bin/tessarine\"><input type=hidden name=template "
      "value=ADMIN_MAIN><b>Password:</b><input type=password name=password size=40>"
      "<input type=submit value=Submit></body></html>";
  // The lowercase word also opens the login page, with status 1.
  RunResult get = site_.Get("admin", {{"SCRIPT_NAME", "/cgi-bin/tessarine"}});
  EXPECT_EQ(get.out, page);
  EXPECT_EQ(get.status, 1);
  // The same word sent as a POST body gives the same page.
  RunResult post = site_.Post("ADMIN", {{"SCRIPT_NAME", "/cgi-bin/tessarine"}});
  EXPECT_EQ(post.out, page);
  // A SCRIPT_NAME containing markup must not put a tag into the page.
  RunResult hostile = site_.Get("ADMIN", {{"SCRIPT_NAME", "/x\"><script>"}});
  EXPECT_EQ(hostile.out.find("<script>"), std::string::npos);
}

// --- Header file and template location ---------------------------------------

TEST_F(Cgi, HeaderFileLinesPrecedeTheContentType) {
  // Each of the three line feeds becomes a space and one line end closes the header text, so a
  // blank line in a header file cannot end the response header early.
  site_.Page("head.tsq", "Set-Cookie: a=1\n\n\n");
  RunResult r = site_.Get("template=a.tsq&headerfile=head.tsq");
  EXPECT_EQ(r.out, "Set-Cookie: a=1   \n" + kHtml + "page a");
}

TEST_F(Cgi, HeaderFileNeverEndsTheResponseHeaderEarly) {
  // A cookie line written last already ends its line; a header file that
  // writes nothing has no line to end.
  site_.Page("cookie.tsq", "[[SET:COOKIE:id=7]]");
  // SET:VAR writes nothing, so no line end is added ahead of the content type.
  site_.Page("silent.tsq", "[[SET:VAR:x=1]]");
  EXPECT_EQ(site_.Get("template=a.tsq&headerfile=cookie.tsq").out,
            "Set-Cookie: id=7\n" + kHtml + "page a");
  EXPECT_EQ(site_.Get("template=a.tsq&headerfile=silent.tsq").out, kHtml + "page a");
}

TEST_F(Cgi, LongHeaderFileIsCutAfterItsFirstWindow) {
  // 40000 bytes are longer than one read window; the expected text keeps 32767 bytes and then ends
  // the line.
  std::string text(40000, 'h');
  site_.Page("head.tsq", text);
  RunResult r = site_.Get("template=a.tsq&headerfile=head.tsq");
  EXPECT_EQ(r.out, std::string(32767, 'h') + "\n" + kHtml + "page a");
}

TEST_F(Cgi, MissingHeaderFileDoesNotStopTheTemplate) {
  // Reported, but nothing is written into the response header: the notice
  // would break it (and the requested name could carry line ends into it).
  RunResult r = site_.Get("template=a.tsq&headerfile=none.tsq");
  EXPECT_EQ(r.out, kHtml + "page a");
  // %0d%0a decodes to CR LF, so a missing-file notice that echoed the name would add a Location
  // header.
  RunResult injected = site_.Post("template=a.tsq&headerfile=x%0d%0aLocation:%20http://evil/",
                                  {});
  EXPECT_EQ(injected.out, kHtml + "page a");
  // The missing file is resolved inside the template folder, and that full path is logged.
  EXPECT_NE(site_.Log("error_log.tsq").find("404 - Header file not found: " + site_.site() +
                                            "/none.tsq"),
            std::string::npos);
}

struct LocationCase {
  const char* name;
  // Only the first "$SITE" is replaced, by the test body.
  std::string query;  // "$SITE" stands for the template folder
  std::string page;   // the page text, or "404" for the not-found answer
};

void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

class TemplateLocation : public Cgi, public ::testing::WithParamInterface<LocationCase> {};

TEST_P(TemplateLocation, FindsOrRefuses) {
  site_.dir().Write("secret.tsq", "secret");
  std::string query = GetParam().query;
  // 5 is the length of "$SITE".
  if (size_t at = query.find("$SITE"); at != std::string::npos) query.replace(at, 5, site_.site());
  RunResult r = site_.Get(query);
  if (GetParam().page == "404") {
    // The status line comes ahead of the content type; the page text stays.
    EXPECT_EQ(r.out.find(kNotFound + "<h1>404 Not Found</h1>Tessarine could not locate the "
                                     "specified template Tried to open: "),
              0u)
        << r.out;
    // "secret" is first found only inside the name "secret.tsq", so the file's text never appears.
    EXPECT_EQ(r.out.find("secret"), r.out.find("secret.tsq")) << "file content leaked";
  } else {
    EXPECT_EQ(r.out, kHtml + GetParam().page);
  }
}

// Separators, encoding and "..": climbing that stays inside the folder opens the page, while any
// escape above the folder, whether plain, encoded, backslashed, a first token or a full path, is
// answered with 404.
INSTANTIATE_TEST_SUITE_P(
    Names, TemplateLocation,
    ::testing::Values(
        LocationCase{"template_key", "x=1&template=a.tsq&y=2", "page a"},
        LocationCase{"encoded_name", "template=sub%2Fb.tsq", "page b"},
        LocationCase{"leading_slash", "template=/sub/b.tsq", "page b"},
        LocationCase{"backslash_separator", "template=sub\\b.tsq", "page b"},
        LocationCase{"first_token", "sub/b.tsq&name=x", "page b"},
        LocationCase{"full_path_in_query", "$SITE/sub/b.tsq", "page b"},
        LocationCase{"dot_dot_inside_folder", "template=sub/../a.tsq", "page a"},
        LocationCase{"climbs_out", "template=../secret.tsq", "404"},
        LocationCase{"climbs_out_encoded", "template=%2E%2E%2Fsecret.tsq", "404"},
        LocationCase{"climbs_out_backslash", "template=sub\\..\\..\\secret.tsq", "404"},
        LocationCase{"token_climbs_out", "../secret.tsq", "404"},
        LocationCase{"full_path_climbs_out", "$SITE/../secret.tsq", "404"},
        LocationCase{"missing", "template=none.tsq", "404"}),
    [](const auto& info) { return info.param.name; });

// The name begins with the folder's full path but continues with "-private", so it names a sibling
// folder; it must not count as inside the folder.
TEST_F(Cgi, FolderNamePrefixDoesNotOpenASiblingFolder) {
  site_.dir().Write("site-private/x.tsq", "private");
  RunResult r = site_.Get(site_.site() + "-private/x.tsq");
  EXPECT_EQ(r.out.find("private\n"), std::string::npos);
  EXPECT_NE(r.out.find("404 Not Found"), std::string::npos);
}

// With AbsoluteFileRefs on, a full path outside the template folder is opened as given.
TEST_F(Cgi, AbsoluteFileRefsOpenNamesAsGiven) {
  std::string outside = site_.dir().Write("elsewhere/c.tsq", "page c");
  site_.Config("AbsoluteFileRefs", "on");
  EXPECT_EQ(site_.Get("template=" + outside).out, kHtml + "page c");
}

TEST_F(Cgi, NotFoundPageEscapesTheRequestedName) {
  // %3C and %3E decode to < and >; the not-found page must show them as entities.
  RunResult r = site_.Get("template=%3Cscript%3Ealert(1)%3C/script%3E.tsq");
  EXPECT_EQ(r.out.find("<script>"), std::string::npos);
  EXPECT_NE(r.out.find("&lt;script&gt;alert(1)"), std::string::npos);
}

// A name the engine reserves for a built-in page, here with no text, yields only the header and
// status 0.
TEST_F(Cgi, BuiltInPageNameWithoutTextWritesOnlyTheContentType) {
  RunResult r = site_.Get("template=bad_password");
  EXPECT_EQ(r.out, kHtml);
  EXPECT_EQ(r.status, 0);
}

TEST_F(Cgi, CompiledTemplateGivesTheSamePage) {
  // CR LF becomes LF, BL and BR write [[ and ]] around x, and the unknown [[nope]] writes nothing;
  // the expected page below traces each of these.
  std::string source = site_.Page("src.tsq", "Hello\r\n[[BL]]x[[BR]]\r\n[[nope]]end\n");
  RunOptions compile;
  compile.args = {source, site_.site() + "/compiled.tsq"};
  // tsqcomp takes the source and the output path; the compiled file must then render identically.
  ASSERT_EQ(RunProgram("tsqcomp", compile).status, 0);
  RunResult plain = site_.Get("template=src.tsq");
  RunResult compiled = site_.Get("template=compiled.tsq");
  EXPECT_EQ(plain.out, kHtml + "Hello\n[[x]]\nend\n");
  EXPECT_EQ(compiled.out, plain.out);
}

// --- Configuration ------------------------------------------------------------

TEST_F(Cgi, ValueTooLongForItsBufferEndsTheLoading) {
  // A fresh site, so the fixture's store plays no part.
  CgiSite fresh;
  fresh.Page("a.tsq", "A");
  fresh.Config("DefaultType", "text/plain");
  // 256 characters are too many for this value's buffer; loading stops here.
  fresh.Config("Comment", std::string(256, 'x'));
  // An existing value is replaced where it stands, so it is still loaded before the long one.
  fresh.Config("DefaultType", "text/html");  // replaces in place: still before the long value
  fresh.Config("DebugLevel", "3");           // after the long value: never applied
  fresh.Page("b.tsq", "[[nope]]");
  RunResult r = fresh.Get("template=b.tsq");
  // [[nope]] adds nothing and no debug screen follows, which proves DebugLevel 3 was not applied.
  EXPECT_EQ(r.out, kHtml);  // no debug screen
  ExpectLog(fresh,
            "Configuration value Comment is too long - it and the values after it are not "
            "loaded");
}

// --- Errors, logs and the debug screen ---------------------------------------

TEST_F(Cgi, DebugScreenShowsErrorsAndFilesAreRemoved) {
  site_.Config("DebugLevel", "3");
  site_.Page("bad.tsq", "before [[nope:x]] after");
  RunResult r = site_.Get("template=bad.tsq");
  // The bad macro writes nothing into the page text, and the debug table is appended after it.
  EXPECT_EQ(r.out.find(kHtml + "before  after</table><hr size=5>"), 0u) << r.out;
  // On screen the quotes are HTML-escaped; the log below keeps them raw.
  EXPECT_NE(r.out.find("<font color=cyan>Unknown macro type: &quot;nope&quot;(template:" +
                       site_.site() + "/bad.tsq)</font></td></tr>"),
            std::string::npos)
      << r.out;
  std::string log = site_.Log("error_log.tsq");
  EXPECT_NE(log.find("] Error: Unknown macro type: \"nope\" (template: " + site_.site() +
                     "/bad.tsq)\n"),
            std::string::npos)
      << log;
  // Any file starting with lasterr- must be gone from the log folder after the request.
  for (const auto& entry : std::filesystem::directory_iterator(site_.logs()))
    EXPECT_EQ(entry.path().filename().string().rfind("lasterr-", 0), std::string::npos);
}

TEST_F(Cgi, DebugLevelOneAppendsNothingButStillCleansUp) {
  site_.Config("DebugLevel", "1");
  site_.Config("DebugProcessTime", "on");
  // GETDATA with no arguments is an error that at level 1 goes only to the log.
  site_.Page("bad.tsq", "x[[GETDATA]]");
  RunResult r = site_.Get("template=bad.tsq");
  // Level 1 appends no debug screen, even with DebugProcessTime on.
  EXPECT_EQ(r.out, kHtml + "x");
  EXPECT_NE(site_.Log("error_log.tsq").find("Not enough parameters to \"GETDATA\" macro"),
            std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(site_.logs()))
    EXPECT_EQ(entry.path().filename().string().rfind("lasterr-", 0), std::string::npos);
}

TEST_F(Cgi, ProcessingTimeAndVariablesOnTheDebugScreen) {
  site_.Config("DebugLevel", "2");
  site_.Config("DebugProcessTime", "on");
  site_.Config("DebugMacroValues", "on");
  // %3C decodes to <, so the query value J<ane must be shown escaped on the debug screen.
  RunResult r = site_.Get("template=a.tsq&who=J%3Cane");
  EXPECT_NE(r.out.find("Total Processing Time:"), std::string::npos);
  EXPECT_NE(r.out.find(" seconds</font></td><tr></table></center>"), std::string::npos);
  // The screen shows the template folder and the query in separate bold runs.
  EXPECT_NE(r.out.find("Template Name:<b>" + site_.site() + "</b><b>template=a.tsq</b>"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("From page: <b>who=J&lt;ane</b>"), std::string::npos);
}

}  // namespace
}  // namespace tsqtest
