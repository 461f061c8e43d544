// How the administration pages read a posted form, and how they escape
// what they show.
#include <gtest/gtest.h>

#include "engine/admin/admin_form.h"
#include "engine/admin/page_html.h"

namespace tsq {
namespace {

// rootdir decodes %2F to a slash, %3D to an equals sign and plus to a space, and its second value
// is ignored; a name with no equals sign reads as empty; %00 and %FF decode to raw bytes;
// malformed escapes such as %zz and a trailing %4 stay as written.
TEST(AdminForm, DecodesWholeValuesAndTakesTheFirstOfAName) {
  AdminForm form("template=PROC_GENERAL&rootdir=%2Fsrv%2Fa%3Db+c&rootdir=second&empty=&bare"
                 "&pw=a%00b&hi=%FF&odd=%zz%4");
  EXPECT_EQ(form.Get("template"), "PROC_GENERAL");
  EXPECT_EQ(form.Get("rootdir"), "/srv/a=b c");
  EXPECT_EQ(form.Get("empty"), "");
  EXPECT_EQ(form.Get("bare"), "");
  EXPECT_EQ(form.Get("pw"), std::string("a\0b", 3));
  EXPECT_EQ(form.Get("hi"), "\xff");
  EXPECT_EQ(form.Get("odd"), "%zz%4");
  EXPECT_FALSE(form.Get("missing"));
  EXPECT_FALSE(form.Get("Template")) << "field names are case-sensitive";
}

// Names are matched after decoding, so pass%77ord is masked while keeping its encoded name, and a
// bare password gains =***; passwordx differs and is kept.
TEST(AdminForm, MaskedHidesEveryValueOfTheName) {
  EXPECT_EQ(AdminForm::Masked("template=X&password=s3cr%26t&pass%77ord=2&passwordx=3&password",
                              "password"),
            "template=X&password=***&pass%77ord=***&passwordx=3&password=***");
  EXPECT_EQ(AdminForm::Masked("", "password"), "");
}

TEST(EscapeForPage, MarkupQuotesAndMacroBrackets) {
  EXPECT_EQ(EscapeForPage("<a href=\"x\">'&'</a>"),
            "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  // Square brackets are escaped too, so shown text keeps no [[ ]] sequence.
  EXPECT_EQ(EscapeForPage("[[SET:CONFIG:AdminPassword=x]]"),
            "&#91;&#91;SET:CONFIG:AdminPassword=x&#93;&#93;");
}

TEST(BadPassword, TryAgainLeadsToTheLoginPage) {
  EXPECT_EQ(BadPasswordText({"/cgi-bin/tessarine", ""}),
            "<b>Bad Password</b>- <a href=\"/cgi-bin/tessarine?ADMIN\">Try Again</a>");
  // The script path is escaped inside the link's attribute.
  EXPECT_EQ(BadPasswordText({"/a\"b", ""}),
            "<b>Bad Password</b>- <a href=\"/a&quot;b?ADMIN\">Try Again</a>");
}

}  // namespace
}  // namespace tsq
