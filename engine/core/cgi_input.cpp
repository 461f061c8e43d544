#include "engine/core/cgi_input.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/admin/special_requests.h"
#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/run_sequence.h"
#include "engine/core/screens.h"
#include "engine/core/text_util.h"
#include "platform/environment.h"
#include "platform/output.h"
#include "platform/store.h"

namespace tsq {

namespace {

constexpr size_t kDebugValueSize = 1024;

// Reads standard input until `limit` bytes or its end.
std::string ReadInput(size_t limit) {
  std::string body;
  char chunk[8192];
  while (body.size() < limit) {
    size_t want = std::min(sizeof chunk, limit - body.size());
    ssize_t got = read(STDIN_FILENO, chunk, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    body.append(chunk, static_cast<size_t>(got));
  }
  return body;
}

void SetQueryOrFail(std::string_view text, const char* failure) {
  if (!platform::SetEnv("QUERY_STRING", text)) ShowErrorScreen("%s", failure);
}

// Answers a body over the limit with a 413 status and a level-2 report, then
// ends the request (debug screen and clean-up as at any end).
[[noreturn]] void RefuseBody(const std::string& size, long long limit) {
  platform::WriteStdout("Status: 413 Payload Too Large\nContent-type: text/html\n\n");
  platform::WriteStdout(FormatText(
      "<h1>413 Payload Too Large</h1>Tessarine accepts request bodies of at most %lld bytes",
      limit));
  ReportError(2, "POST body of %s bytes refused - the limit (MaxPostSize) is %lld bytes",
              size.c_str(), limit);
  EndRequest();
  platform::ExitProcess(1);
}

void ReadPostBody() {
  // The body is held whole as the query string: it is bounded so that a
  // request cannot make the engine take all the memory it asks for.
  const long long limit =
      gConfig.MaxPostSize > 0 ? gConfig.MaxPostSize : kDefaultMaxPostSize;
  std::string declared;
  // Web servers on this platform pass the body's length as CONTENT_LENGTH;
  // HTTP_CONTENT_LENGTH, where a server sets it, comes first.
  if (platform::GetEnv("HTTP_CONTENT_LENGTH", &declared) ||
      platform::GetEnv("CONTENT_LENGTH", &declared)) {
    long long length = LeadingInteger(declared);
    if (length <= 0) return;
    if (length > limit) RefuseBody(std::to_string(length), limit);
    SetQueryOrFail(ReadInput(static_cast<size_t>(length)), "Problem with query string ");
    return;
  }
  // Without a declared length the body is read to its end, one byte past
  // the limit to tell whether it is over.
  std::string body = ReadInput(static_cast<size_t>(limit) + 1);
  if (static_cast<long long>(body.size()) > limit) RefuseBody("more than " + std::to_string(limit), limit);
  SetQueryOrFail(body, "Problem with query string ");
}

void ReadDebugValue() {
  platform::Store& store = platform::ProcessStore();
  platform::StoreKey key;
  if (!store.OpenKey(platform::Hive::LocalMachine, "SOFTWARE\\Tessarine", &key)) return;
  std::string replay;
  if (!store.QueryValue(key, "Debug", &replay, kDebugValueSize)) replay.clear();
  SetQueryOrFail(replay, "Problem with query string");
}

}  // namespace

int ReadCgiInput(int argc, char** argv) {
  std::string method = platform::GetEnvOr("REQUEST_METHOD");
  const bool hasArgument = argc > 1;
  if (EqualsNoCase(method, "POST")) {
    ReadPostBody();
  } else if (method.empty() && !hasArgument) {
    ReadDebugValue();
  }
  // GET, and any other method, takes the query as the web server gave it.
  if (platform::GetEnvOr("QUERY_STRING").empty() && hasArgument)
    SetQueryOrFail(argv[1], "Problem with query string ");
  if (platform::GetEnvOr("QUERY_STRING").empty()) {
    platform::WriteStdout("Content-type: text/html\n\n ");
    platform::WriteStdout("Usage: tessarine [template]\n ");
    platform::ExitProcess(1);
  }
  HandleSpecialRequest();
  return 0;
}

}  // namespace tsq
