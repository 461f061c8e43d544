#include "engine/macros/odbc_executor.h"

#include <string>
#include <vector>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "engine/macros/db_connection.h"
#include "engine/macros/dbase_macro.h"
#include "engine/macros/host_protocol.h"
#include "engine/macros/library_host.h"
#include "platform/frame_channel.h"

namespace tsq {

namespace {

using platform::FrameChannel;
using platform::FrameReader;
using platform::FrameWriter;

// The end of a request's answer.
struct Status {
  long long status = 0;
  long long rows = 0;
};

// Reports the host's loss; the connection went with it.
int HostLost() {
  std::string how = LibraryHostLost();
  gDbConnection.connected = false;
  ReportError(4, "DBASE: The library host ended abnormally (%s)", how.c_str());
  return -1;
}

// Reads a report frame's payload and reports it, unless `quiet`.
bool Relay(const std::string& payload, bool quiet) {
  FrameReader in(payload);
  int level = static_cast<int>(in.Number());
  std::string text = in.Text();
  if (!in.done()) return false;
  if (!quiet) ReportError(level, "%s", text.c_str());
  return true;
}

bool ReadStatus(const std::string& payload, Status* status) {
  FrameReader in(payload);
  status->status = in.Signed();
  status->rows = in.Signed();
  return in.done();
}

// Sends `type` and reads the answer up to its status, relaying reports.
// False when the host broke the exchange.
bool Exchange(FrameChannel& channel, uint8_t type, const std::string& payload, Status* status) {
  if (!channel.Send(type, payload)) return false;
  for (;;) {
    uint8_t got = 0;
    std::string answer;
    if (channel.Receive(&got, &answer, kMaxHostRequest) != FrameChannel::ReadResult::kFrame)
      return false;
    if (got == kStatus) return ReadStatus(answer, status);
    if (got != kReport || !Relay(answer, false)) return false;
  }
}

// Opens the request's connection unless it is open. 0, -1 after a report.
int Connect(FrameChannel& channel, const std::string& sql) {
  if (ConnectionOpen()) return 0;
  FrameWriter out;
  out.Text(gConfig.DataSourceName)
      .Text(gConfig.SQLUserName)
      .Text(gConfig.SQLPassword)
      .Text(gConfig.DefaultDbase)
      .Text(sql);
  Status status;
  if (!Exchange(channel, kDbConnect, out.payload(), &status)) return HostLost();
  if (status.status != 0) return -1;
  gDbConnection.connected = true;
  gDbConnection.host = LibraryHostGeneration();
  return 0;
}

bool ReadRow(const std::string& payload, std::vector<std::string>* values) {
  FrameReader in(payload);
  uint32_t count = in.Number();
  if (count != values->size()) return false;
  for (std::string& value : *values) in.Text(&value);
  return in.done();
}

// Reads and drops the rest of an answer up to its status. False when the
// host broke the exchange.
bool Drain(FrameChannel& channel, size_t limit) {
  for (;;) {
    uint8_t type = 0;
    std::string payload;
    if (channel.Receive(&type, &payload, limit) != FrameChannel::ReadResult::kFrame) return false;
    if (type == kStatus) return true;
    if (type != kRow && type != kReport) return false;
  }
}

}  // namespace

int OdbcExecutor::Run(DbaseMacro& macro) {
  std::string why;
  FrameChannel* channel = LibraryHostChannel(&why);
  if (!channel) {
    ReportError(4, "DBASE: The library host cannot be started: %s", why.c_str());
    return -1;
  }
  const std::string& sql = macro.SqlText;
  if (Connect(*channel, sql) != 0) return -1;

  const Interlace& layout = macro.Layout;
  bool isSelect = macro.IsSelect();
  size_t fieldCount = isSelect ? layout.fields.size() : 0;
  FrameWriter out;
  out.Text(sql)
      .Number(isSelect ? 1 : 0)
      .Number(static_cast<uint32_t>(fieldCount))
      .Number(layout.countOnly ? 1 : 0)
      .Number(layout.rangeOn ? 1 : 0)
      .Signed(layout.firstRow)
      .Signed(layout.lastRow)
      .Signed(static_cast<int64_t>(kMaxValueLength));
  if (out.payload().size() > kMaxHostRequest) {
    ReportError(4, "Error with Query: %s, details below", sql.c_str());
    ReportError(4, "ODBC Returned error: '%s'", "the statement is too long");
    return -1;
  }
  if (!channel->Send(kDbRun, out.payload())) return HostLost();

  // A row holds at most fieldCount values of at most kMaxValueLength bytes;
  // reports hold the statement and the driver's messages.
  const size_t limit = (fieldCount + 4) * (kMaxValueLength + 16);
  std::vector<std::string> values(fieldCount);
  // Set once the page stopped taking rows: the rest of the answer is read
  // and dropped.
  bool stopped = false;
  // Set when the answer was read to its end by a step that the page ran
  // while a row was written (library_host.h).
  bool finishedElsewhere = false;
  int result = 0;
  std::string payload;
  for (;;) {
    uint8_t type = 0;
    if (channel->Receive(&type, &payload, limit) != FrameChannel::ReadResult::kFrame)
      return HostLost();
    if (type == kStatus) {
      Status status;
      if (!ReadStatus(payload, &status)) return HostLost();
      if (stopped) return result;
      if (status.status != 0) return -1;
      if (isSelect && layout.countOnly && macro.WriteOutput(FormatText("%lld", status.rows)) != 0)
        return -1;
      return 0;
    }
    if (type == kReport) {
      if (!Relay(payload, stopped)) return HostLost();
      continue;
    }
    if (type != kRow || !ReadRow(payload, &values)) return HostLost();
    if (stopped) continue;
    SetUnfinishedAnswer([&] {
      finishedElsewhere = true;
      if (!channel->Send(kDbStop, "") || !Drain(*channel, limit)) HostLost();
    });
    int written = macro.WriteRow(values);
    SetUnfinishedAnswer(nullptr);
    if (finishedElsewhere) {
      if (written != 0) return written;
      ReportError(4, "DBASE:SELECT: The remaining rows were dropped: another statement ran "
                     "while a row was written");
      return -1;
    }
    if (written != 0) {
      stopped = true;
      result = written;
      if (!channel->Send(kDbStop, "")) return HostLost();
    }
  }
}

}  // namespace tsq
