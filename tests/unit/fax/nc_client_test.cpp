// The fax client library's own rules: what it accepts as a server, a number
// or a name, and how text becomes PostScript pages.
#include <gtest/gtest.h>

#include <string>

#include "actionapps/fax/ncclient/nc_client.h"
#include "actionapps/fax/ncclient/postscript.h"

namespace {

// Counts occurrences, overlapping ones included, because each search resumes one character past
// the last hit.
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(NcConnectionInfo, HostWithOrWithoutPort) {
  struct Case {
    const char* text;
    int accepted;
    const char* host;
    int port;
  };
  // Without a port, 4559 is used. An empty or non-numeric port, port 99999, an empty host, empty
  // text and text with line ends are all refused with 0.
  for (Case c : {Case{"fax.example", 1, "fax.example", 4559}, Case{"127.0.0.1:14560", 1, "127.0.0.1", 14560},
                 Case{"host:", 0, "", 0}, Case{"host:99999", 0, "", 0}, Case{":4559", 0, "", 0},
                 Case{"host:45x", 0, "", 0}, Case{"", 0, "", 0}, Case{"a\r\nb", 0, "", 0}}) {
    CNcConnectionInfo info;
    EXPECT_EQ(info.SetHostName(c.text), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(info.host, c.host);
      EXPECT_EQ(info.port, c.port);
    }
  }
}

TEST(NcUser, TextsThatWouldBreakACommandAreRefused) {
  CNcUser user;
  // Pieces are joined with hyphens, and a fourth piece, when given, is added as another hyphenated
  // part.
  EXPECT_EQ(user.SetFaxNumber("1", "212", "555", nullptr), 1);
  EXPECT_EQ(user.dialString, "1-212-555");
  EXPECT_EQ(user.SetFaxNumber("1", "212", "555", "12"), 1);
  EXPECT_EQ(user.dialString, "1-212-555-12");
  // A quote, a line end or a missing piece makes SetFaxNumber return 0.
  EXPECT_EQ(user.SetFaxNumber("1", "212\"", "555", nullptr), 0);
  EXPECT_EQ(user.SetFaxNumber("1", "212", "555\nJSUBM", nullptr), 0);
  EXPECT_EQ(user.SetFaxNumber("1", nullptr, "555", nullptr), 0);
  EXPECT_EQ(user.SetFirstName("Order \"Desk\""), 0);
  EXPECT_EQ(user.SetFirstName("Order Desk"), 1);
  CNcConnectionInfo info;
  EXPECT_EQ(info.SetAccountName("two words"), 0);
  EXPECT_EQ(info.SetPassword("pw\r\nDELE x"), 0);
}

TEST(NcFaxJob, ARefusedStepExplainsTheFailedSend) {
  CNcFaxJob job;
  // The missing file is refused, which leaves the job with nothing to send, so SendJob fails and
  // records a reason.
  EXPECT_EQ(job.AddFile("/no/such/file", NcFileTypeText, 0, 1, nullptr), nullptr);
  int32_t id = 0, group = 0;
  EXPECT_EQ(job.SendJob(&id, &group), 0);
  char text[256];
  // room limits how much of the error text is copied, here the first 10 characters.
  unsigned int room = 10;
  EXPECT_EQ(job.GetLastErrorString(text, &room), 1);
  EXPECT_STREQ(text, "The docume");  // cut to the room given
}

TEST(PostScript, PagesLinesAndEscapes) {
  // The tab prints as a space and the two-byte character as two '?'. The form feed starts a second
  // page.
  std::string ps = TextToPostScript("a(b)c\\d\tx\n\xC3\xA9\fsecond page\n");
  EXPECT_EQ(ps.rfind("%!PS-Adobe-3.0\n", 0), 0u);
  EXPECT_NE(ps.find("(a\\(b\\)c\\\\d x) L\n"), std::string::npos) << ps;
  EXPECT_NE(ps.find("(\?\?) L\n"), std::string::npos) << ps;
  EXPECT_EQ(Count(ps, "showpage"), 2u);
  EXPECT_NE(ps.find("%%Pages: 2\n"), std::string::npos);

  std::string many;
  for (int i = 0; i < 67; ++i) many += "line\n";
  // 67 lines fill the first page with 66 and put one line on a second.
  EXPECT_EQ(Count(TextToPostScript(many), "showpage"), 2u);  // 66 lines a page
  std::string wide = TextToPostScript(std::string(85, 'w'));
  // An 85-character line wraps after 80 characters, leaving 5 for the next line.
  EXPECT_NE(wide.find("(" + std::string(80, 'w') + ") L\n(wwwww) L\n"), std::string::npos);
  // Empty text still produces one page.
  EXPECT_EQ(Count(TextToPostScript(""), "showpage"), 1u);
}

}  // namespace
