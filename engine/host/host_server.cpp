/*
 * Runs the library host's request loop. Serve reads one frame at a time from the engine's channel
 * and dispatches it by type to an action call, a database connect, a statement run or a drop, and
 * each is answered with one frame. Statement reports and rows go out through the OdbcSink
 * overrides, which use Queue, while the closing status uses Send. broken_ carries a channel
 * failure seen inside those callbacks back to RunStatement, which then ends the loop. Any failed
 * reply or unreadable request closes the ODBC session and returns 3.
 */
#include "engine/host/host_server.h"

#include <memory>

#include "engine/macros/host_protocol.h"
#include "platform/library.h"
#include "tessarine/action_app.h"

namespace tsq {

namespace {

// The trailing () value-initialises the array, so every byte starts as zero; the argument copy
// relies on that for its terminating zero.
std::unique_ptr<char[]> ZeroFilled(size_t size) { return std::unique_ptr<char[]>(new char[size]()); }

}  // namespace

int HostServer::Serve() {
  for (;;) {
    uint8_t type = 0;
    std::string payload;
    // An orderly close returns 0; any read result other than a frame or a close returns 3. Both
    // close the ODBC session first.
    switch (channel_.Receive(&type, &payload, kMaxHostRequest)) {
      case platform::FrameChannel::ReadResult::kFrame:
        break;
      case platform::FrameChannel::ReadResult::kClosed:
        odbc_.Close();
        return 0;
      default:
        odbc_.Close();
        return 3;
    }
    bool ok = false;
    // An unknown type leaves ok false, which ends the loop with 3, the same as a failed reply.
    switch (type) {
      case kActionCall:
        ok = CallAction(payload);
        break;
      case kDbConnect:
        ok = Connect(payload);
        break;
      case kDbRun:
        ok = RunStatement(payload);
        break;
      case kDbDrop:
        odbc_.Drop();
        ok = SendStatus(0, 0);
        break;
      case kDbStop:
        // A stop that came after the statement had ended anyway.
        ok = true;
        break;
      default:
        break;
    }
    if (!ok) {
      odbc_.Close();
      return 3;
    }
  }
}

bool HostServer::CallAction(const std::string& payload) {
  platform::FrameReader in(payload);
  std::string library = in.Text();
  // The fields come in the order CallInHost writes them: library path, template flag (1 when a
  // file is passed), template path, argument. A payload that does not read as exactly these ends
  // the loop.
  bool hasTemplate = in.Number() == 1;
  std::string templateFile = in.Text();
  std::string argument = in.Text();
  if (!in.done()) return false;

  platform::FrameWriter out;
  platform::SharedLibrary app;
  if (!app.Load(library)) {
    // A load or lookup failure is an answer, not a protocol error: the outcome gives the reason,
    // with code 0 and empty texts, so the engine's reader still finds all four fields.
    out.Number(static_cast<uint32_t>(ActionOutcome::kNotLoaded)).Signed(0).Text("").Text("");
    return channel_.Send(kActionResult, out.payload());
  }
  auto doAction = reinterpret_cast<DoActionFunction>(app.Find("DoAction"));
  if (!doAction) {
    out.Number(static_cast<uint32_t>(ActionOutcome::kNoEntry)).Signed(0).Text("").Text("");
    return channel_.Send(kActionResult, out.payload());
  }
  // The app may change its argument in place: it gets its own copy.
  std::unique_ptr<char[]> arg = ZeroFilled(argument.size() + 1);
  argument.copy(arg.get(), argument.size());
  std::unique_ptr<char[]> result = ZeroFilled(TSQ_ACTION_APP_RESULT_SIZE);
  std::unique_ptr<char[]> message = ZeroFilled(TSQ_ACTION_APP_MESSAGE_SIZE);
  // The template path is passed only when the flag was 1, and null otherwise, matching the null
  // that CallActionApp passes when there is no template.
  int code = doAction(arg.get(), hasTemplate ? templateFile.c_str() : nullptr, result.get(),
                      message.get());
  // The buffers end with a zero whatever the app wrote into them.
  result[TSQ_ACTION_APP_RESULT_SIZE - 1] = '\0';
  message[TSQ_ACTION_APP_MESSAGE_SIZE - 1] = '\0';
  out.Number(static_cast<uint32_t>(ActionOutcome::kCalled))
      .Signed(code)
      .Text(result.get())
      .Text(message.get());
  // The answer is complete before the library is released.
  bool sent = channel_.Send(kActionResult, out.payload());
  result.reset();
  message.reset();
  app.Release();
  return sent;
}

bool HostServer::Connect(const std::string& payload) {
  platform::FrameReader in(payload);
  OdbcLogin login;
  login.dataSource = in.Text();
  login.user = in.Text();
  login.password = in.Text();
  login.database = in.Text();
  std::string sql = in.Text();
  if (!in.done()) return false;
  // *this receives the reports. A failed connect is answered with status -1 and zero rows rather
  // than ending the loop.
  bool connected = odbc_.Connect(login, sql, *this);
  return SendStatus(connected ? 0 : -1, 0);
}

bool HostServer::RunStatement(const std::string& payload) {
  platform::FrameReader in(payload);
  OdbcStatement st;
  st.sql = in.Text();
  st.isSelect = in.Number() == 1;
  st.fieldCount = static_cast<int>(in.Number());
  st.countOnly = in.Number() == 1;
  st.rangeOn = in.Number() == 1;
  st.firstRow = in.Signed();
  st.lastRow = in.Signed();
  st.maxValueLength = static_cast<size_t>(in.Signed());
  // A field count outside 0..65536 is treated as a malformed request, since it sizes the
  // per-column vectors in RunSelect.
  if (!in.done() || st.fieldCount < 0 || st.fieldCount > 65536) return false;
  if (!odbc_.connected()) {
    Report(4, "DBASE: no database connection is open");
    return SendStatus(-1, 0);
  }
  // Reset for each statement. Report and Row set it when a frame cannot be queued; then no status
  // is sent and Serve returns 3.
  broken_ = false;
  long long rows = 0;
  int status = odbc_.Run(st, *this, &rows);
  if (broken_) return false;
  // Both -1 and -2 (the sink stopped the rows) answer -1. The row count includes rows fetched
  // outside the range.
  return SendStatus(status == 0 ? 0 : -1, rows);
}

bool HostServer::SendStatus(long long status, long long rows) {
  platform::FrameWriter out;
  out.Signed(status).Signed(rows);
  return channel_.Send(kStatus, out.payload());
}

void HostServer::Report(int level, const std::string& text) {
  platform::FrameWriter out;
  out.Number(static_cast<uint32_t>(level)).Text(text);
  // Report returns nothing, so a failed queue is only recorded in broken_ for RunStatement to see.
  if (!channel_.Queue(kReport, out.payload())) broken_ = true;
}

bool HostServer::Row(const std::vector<std::string>& values) {
  // A row frame holds the value count followed by each value as text.
  row_.Clear();
  row_.Number(static_cast<uint32_t>(values.size()));
  for (const std::string& value : values) row_.Text(value);
  if (!channel_.Queue(kRow, row_.payload())) {
    broken_ = true;
    return false;
  }
  // Each time a batch of rows went out, see whether the engine asked to
  // stop (its page stopped taking rows); it only ever sends kDbStop while
  // a statement runs.
  if (channel_.buffered() == 0 && channel_.HasInput()) {
    uint8_t type = 0;
    std::string payload;
    if (channel_.Receive(&type, &payload, kMaxHostRequest) !=
            platform::FrameChannel::ReadResult::kFrame ||
        type != kDbStop) {
      broken_ = true;
      return false;
    }
    return false;
  }
  return true;
}

}  // namespace tsq
