// A client TCP connection to an IPv4 address, with time-outs so that a
// silent peer cannot hold the request.
//
// Every call waits at most its time-out (milliseconds) for the peer to make
// progress; errors are errno values (ETIMEDOUT for a time-out). Sending never
// raises SIGPIPE. The socket is closed by Close or with the object.
#ifndef TSQ_PLATFORM_TCP_H
#define TSQ_PLATFORM_TCP_H

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class TcpClient {
 public:
  TcpClient() = default;
  ~TcpClient() { Close(); }
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // `address` in network byte order.
  bool Connect(const unsigned char address[4], unsigned short port, int timeoutMs, int* error);
  // Sends all of `data`.
  bool Send(std::string_view data, int timeoutMs, int* error);
  // Reads until the peer closes the connection. False on an error or a
  // time-out (what came so far is in *data), and when more than `limit`
  // bytes arrive (*tooLong set, *data holds the first `limit`).
  bool ReceiveAll(std::string* data, size_t limit, int timeoutMs, int* error, bool* tooLong);
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace platform

#endif
