/*
 * Sends one DBASE statement to the database server named by ROVezaHost and ROVezaPort and writes a
 * SELECT's answer to the page. Run resolves the address, checks the port, connects, sends the
 * header line, the SQL text and the layout line, then reads the whole reply until the server
 * closes. The reply's first six bytes decide the outcome: each failure is reported at level 4 and
 * returns -1, and success returns 0.
 */
#include "engine/macros/server_client.h"

#include <string>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/macros/dbase_macro.h"
#include "platform/network.h"
#include "platform/tcp.h"

namespace tsq {

namespace {

// Six bytes is the length of "ERROR\n", and every reply must start with a status of this length.
constexpr size_t kStatusLength = 6;

// A status the server wrote as text: printable characters, blanks and line
// ends.
bool ReadableStatus(std::string_view status) {
  for (unsigned char c : status)
    if (c < 0x20 ? c != '\n' && c != '\r' && c != '\t' : c == 0x7F) return false;
  return true;
}

}  // namespace

int ServerClient::Run(DbaseMacro& macro) {
  const std::string& host = gConfig.ROVezaHost;
  unsigned char address[4];
  int failure = 0;
  // A dotted address is used as it is; only a name is looked up.
  if (!platform::ResolveIPv4(host, address, &failure)) {
    ReportError(4, "DBASE: Cannot resolve address [%s]: Error %d\n!", host.c_str(), failure);
    return -1;
  }
  long long port = LeadingInteger(gConfig.ROVezaPort);
  // This check runs before the narrowing cast below, so a port such as 70000 is refused instead of
  // wrapping to 4464.
  if (port <= 0 || port > 65535) {
    ReportError(4, "DBASE: Invalid database server port [%s]", gConfig.ROVezaPort.c_str());
    return -1;
  }
  platform::TcpClient connection;
  int error = 0;
  if (!connection.Connect(address, static_cast<unsigned short>(port), kConnectTimeoutMs,
                          &error)) {
    ReportError(4, "DBASE: Connect failed: %d", error);
    return -1;
  }

  // Line 1: the values are not quoted; a line feed in one would end the line.
  std::string first = FormatText("TSQ 2.5 F %s %s %s %s %s END", gConfig.ROVezaType.c_str(),
                                 gConfig.DefaultDbase.c_str(), gConfig.SQLUserName.c_str(),
                                 gConfig.SQLPassword.c_str(), macro.IsSelect() ? "Y" : "N");
  for (char& c : first)
    if (c == '\n') c = ' ';
  const std::string lines[] = {
      first + "\n",
      macro.SqlText + "\n",
      macro.IsSelect() ? macro.Layout.text.text() + "\n" : std::string("No Interlace\n"),
  };
  for (const std::string& line : lines) {
    if (!connection.Send(line, kIoTimeoutMs, &error)) {
      ReportError(4, "DBASE: send() failed: %d\n!", error);
      return -1;
    }
  }

  std::string reply;
  bool tooLong = false;
  // tooLong tells a reply beyond kMaxReplyLength apart from a socket failure, so each gets its own
  // report.
  if (!connection.ReceiveAll(&reply, kMaxReplyLength, kIoTimeoutMs, &error, &tooLong)) {
    if (tooLong)
      ReportError(4, "DBASE: The database server's reply is longer than %zu bytes",
                  kMaxReplyLength);
    else
      ReportError(4, "DBASE: recv() failed: %d\n!", error);
    return -1;
  }
  connection.Close();

  if (reply.size() < kStatusLength) {
    ReportError(4, "DBASE: The database server closed the connection without a full reply");
    return -1;
  }
  std::string_view status(reply.data(), kStatusLength);
  // The match ignores case, so "error\n" also fails; the server's message is passed as a %s
  // argument, so a percent sign in it is printed and not read as a conversion.
  if (EqualsNoCase(status, "ERROR\n")) {
    ReportError(4, "%s", reply.c_str() + kStatusLength);
    return -1;
  }
  if (!ReadableStatus(status)) {
    ReportError(4, "DBASE: The database server's reply is unreadable");
    return -1;
  }
  // Only a SELECT with a body writes output, and a failing write makes the macro fail.
  if (macro.IsSelect() && reply.size() > kStatusLength &&
      macro.WriteOutput(std::string_view(reply).substr(kStatusLength)) != 0)
    return -1;
  return 0;
}

}  // namespace tsq
