// Runs a DBASE statement on the separate database server, over TCP: one
// connection per macro, three request lines out, one reply in.
//
//   "TSQ 2.5 F <ROVezaType> <DefaultDbase> <SQLUserName> <SQLPassword> <Y|N> END\n"
//   the SQL text, "\n"
//   SELECT: the interlace without its options, "\n"; otherwise "No Interlace\n"
//
// Line 1's values are sent as they are, each line feed a blank. The reply is
// everything until the server closes, at most kMaxReplyLength bytes. Its
// first six bytes are the status: "ERROR\n" in any case is a failure with
// the server's message after it; six printable bytes are success, and for
// SELECT the rest is written to the page as it is. A shorter reply, an
// unreadable status, a refused connection and a silent server (kIoTimeoutMs)
// are reported at level 4. ROVezaHost is a host name or a dotted address,
// used as it is.
#ifndef TSQ_ENGINE_MACROS_SERVER_CLIENT_H
#define TSQ_ENGINE_MACROS_SERVER_CLIENT_H

#include <cstddef>

#include "engine/macros/dbase_executor.h"

namespace tsq {

constexpr size_t kMaxReplyLength = 16u << 20;
constexpr int kConnectTimeoutMs = 5000;
constexpr int kIoTimeoutMs = 15000;

class ServerClient : public DbaseExecutor {
 public:
  int Run(DbaseMacro& macro) override;
};

}  // namespace tsq

#endif
