// The messages between the engine and its library host (tsqhost), the
// separate program that loads Action Apps and the ODBC driver manager so that
// no foreign library is ever loaded into the engine itself.
//
// The engine starts the host for a request that needs it (library_host.h)
// and talks to it over a socketpair in frames (platform/frame_channel.h).
// The engine sends one request and reads its answer before the next one;
// the host answers in order and ends when the engine closes the socket.
//
//   engine -> host                       host -> engine
//   kActionCall                          kActionResult
//   kDbConnect                           kReport*, kStatus
//   kDbRun                               (kRow | kReport)*, kStatus
//   kDbStop   (only while a kDbRun's answer is being read: the host stops
//              fetching and ends the answer with kStatus soon)
//   kDbDrop                              kStatus
//
// Payloads (items in order; "text" and "number" as FrameWriter writes them):
//   kActionCall    text library path, number 1 when a template file is
//                  given, text template file path, text argument
//   kActionResult  number outcome (ActionOutcome), signed DoAction's return
//                  code, text result, text message
//   kDbConnect     text data source, text user, text password, text default
//                  database, text statement (named in failure reports)
//   kDbRun         text statement, number 1 for a SELECT, number field count,
//                  number 1 for count only, number 1 when a range is on,
//                  signed first row, signed last row, signed longest value
//   kReport        number level, text the whole message as reported
//   kRow           number value count, then each value as text: the final
//                  text the page shows for it (odbc_session.h)
//   kStatus        signed 0 or -1, signed the number of rows fetched
//   kDbStop, kDbDrop  empty
// The password travels only here: never on a command line, in the
// environment or in a log.
#ifndef TSQ_ENGINE_MACROS_HOST_PROTOCOL_H
#define TSQ_ENGINE_MACROS_HOST_PROTOCOL_H

#include <cstddef>
#include <cstdint>

namespace tsq {

enum HostMessage : uint8_t {
  kActionCall = 1,
  kDbConnect = 2,
  kDbRun = 3,
  kDbStop = 4,
  kDbDrop = 5,
  kActionResult = 20,
  kReport = 21,
  kRow = 22,
  kStatus = 23,
};

enum class ActionOutcome : uint32_t {
  kCalled = 0,      // DoAction ran; the code, result and message are its own
  kNotLoaded = 1,   // the library could not be loaded
  kNoEntry = 2,     // the library has no DoAction
};

// The host program is looked for beside the engine (a build folder), then
// in the folder "tessarine" beside the engine's folder, then at
// kHostInstallPath: an installation keeps it outside the CGI folder
// (/usr/lib/cgi-bin/tessarine, /usr/lib/tessarine/tsqhost), so that a web
// server does not offer it as a program.
constexpr const char* kHostProgramName = "tsqhost";
constexpr const char* kHostInstalledBeside = "tessarine/tsqhost";
constexpr const char* kHostInstallPath = "/usr/lib/tessarine/tsqhost";

// The longest request payload the host accepts: statements and arguments are
// at most a value's length, with room for the other items.
constexpr size_t kMaxHostRequest = 64u << 20;

}  // namespace tsq

#endif
