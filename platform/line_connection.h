// A TCP connection for line-based protocols (command lines and numbered
// replies), to a host by name, with time limits on every wait.
//
// Connect tries each address the resolver gives for the host until one
// answers within the connect time limit. Every later read and write waits at
// most the read time limit; a peer that stays silent longer, or closes the
// connection, makes the call fail. Error() describes the last failure in
// words fit for a message.
#ifndef TSQ_PLATFORM_LINE_CONNECTION_H
#define TSQ_PLATFORM_LINE_CONNECTION_H

#include <string>
#include <string_view>

namespace platform {

class LineConnection {
 public:
  LineConnection() = default;
  ~LineConnection() { Close(); }
  LineConnection(const LineConnection&) = delete;
  LineConnection& operator=(const LineConnection&) = delete;

  bool Connect(const std::string& host, int port, int connectSeconds, int readSeconds);
  bool IsOpen() const { return fd_ >= 0; }
  bool SendAll(std::string_view data);
  // One line without its CR LF (or LF). False when the peer closed or went
  // silent before a line end, or when a line grows past 64 KiB.
  bool ReadLine(std::string* line);
  // Closes the sending half and waits (within the read limit) until the
  // peer closes too: the peer has then read everything that was sent.
  bool FinishSending();
  void Close();
  const std::string& Error() const { return error_; }

 private:
  bool WaitFor(short events);
  int fd_ = -1;
  int readSeconds_ = 30;
  std::string pending_;
  std::string error_;
};

}  // namespace platform

#endif
