/*
 * Answers three bare query strings with a fixed page written straight to standard output, and then
 * ends the process. VERSION gives the version line, HELP (also -h or /h) gives a link to the
 * manual, and ADMIN gives the login form. The login form posts the password with template
 * ADMIN_MAIN, which is how the built-in administration pages are entered. Any other query string
 * is left for normal template processing by returning 0.
 */
#include "engine/admin/special_requests.h"

#include <string>

#include "engine/core/settings_table.h"
#include "engine/core/store_keys.h"
#include "engine/core/text_util.h"
#include "platform/environment.h"
#include "platform/output.h"
#include "platform/store.h"

namespace tsq {

namespace {

// Where the help page's manual link leads: the stored ManualAddress, or
// its default from the settings table.
std::string ManualAddress() {
  const SettingInfo& setting = Setting(SettingId::ManualAddress);
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  std::string address;
  // A missing key, an unreadable value or an empty stored address all fall back to the table's
  // default.
  if (store.OpenKey(platform::Hive::LocalMachine, keys::kConfig, &key) &&
      store.QueryValue(key, setting.name, &address, 1024) && !address.empty())
    return address;
  return setting.defaultValue;
}

void WriteVersionPage() {
  platform::WriteStdout(
      "Content-type: text/html\n\n<html><body bgcolor=white>Tessarine Version 2.5 for Windows NT  ");
}

void WriteHelpPage() {
  platform::WriteStdout("Content-type: text/html\n\n");
  platform::WriteStdout("<html><body bgcolor=white><center><h1>Tessarine 2.5 Help</h1><br>");
  platform::WriteStdout("<a href=\"" + EscapeHtml(ManualAddress()) + "\"><b><h1>RTFM</h1></b></a>");
  platform::WriteStdout("</center></body></html> ");
}

void WriteLoginPage() {
  platform::WriteStdout(
      "Content-type: text/html\n\n<html><body bgcolor=white><h1><center>Tessarine 2.5 Web "
      "Admin</center></h1><br>");
  platform::WriteStdout("<form method=POST action=\"" +
                        EscapeHtml(platform::GetEnvOr("SCRIPT_NAME")) +
                        "\"><input type=hidden name=template value=ADMIN_MAIN>");
  platform::WriteStdout("<b>Password:</b><input type=password name=password size=40>");
  platform::WriteStdout("<input type=submit value=Submit></body></html>");
}

}  // namespace

int HandleSpecialRequest() {
  std::string query = platform::GetEnvOr("QUERY_STRING");
  // A query containing "=" is form data and passes through. The keywords are compared with the
  // whole query, ignoring case.
  if (query.find('=') != std::string::npos) return 0;
  if (EqualsNoCase(query, "VERSION")) {
    WriteVersionPage();
  } else if (EqualsNoCase(query, "HELP") || EqualsNoCase(query, "-h") ||
             EqualsNoCase(query, "/h")) {
    WriteHelpPage();
  } else if (EqualsNoCase(query, "ADMIN")) {
    WriteLoginPage();
  } else {
    return 0;
  }
  // Ending the process here keeps the caller from going on to template processing after a special
  // page has been written.
  platform::ExitProcess(1);
}

}  // namespace tsq
