/*
 * Runs a TCP client on a non-blocking socket, with poll bounding every wait. Each operation first
 * calls WaitFor for readiness and then makes the system call, so the time-out applies to each wait
 * and not to the whole call. Connect starts the connection and, while it is in progress, waits
 * until the socket is writable and then reads SO_ERROR for the outcome. Send and ReceiveAll loop
 * until all data is sent or the peer closes. Close releases the descriptor and sets it to -1, so
 * calling it again does nothing.
 */
#include "platform/tcp.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Waits until the socket is ready for `events`; false with *error set on a
// time-out or a failure.
bool WaitFor(int fd, short events, int timeoutMs, int* error) {
  pollfd p{fd, events, 0};
  for (;;) {
    // An interrupted poll starts again with the whole time-out, so signals can make the total wait
    // longer than timeoutMs.
    int n = poll(&p, 1, timeoutMs);
    if (n > 0) return true;
    if (n == 0) {
      *error = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR) {
      *error = errno;
      return false;
    }
  }
}

}  // namespace

bool TcpClient::Connect(const unsigned char address[4], unsigned short port, int timeoutMs,
                        int* error) {
  // Connecting again on the same object first releases the earlier socket.
  Close();
  // Without SOCK_NONBLOCK, connect would block for the kernel's own time-out; with it, connect
  // returns EINPROGRESS and poll bounds the wait.
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) {
    *error = errno;
    return false;
  }
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  // The bytes are already in network order, so they are copied as they are, with no htonl.
  std::memcpy(&peer.sin_addr.s_addr, address, 4);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    if (errno != EINPROGRESS) {
      *error = errno;
      Close();
      return false;
    }
    if (!WaitFor(fd_, POLLOUT, timeoutMs, error)) {
      Close();
      return false;
    }
    int result = 0;
    socklen_t length = sizeof result;
    // Writability only means the attempt has finished; SO_ERROR tells whether it succeeded, for
    // example ECONNREFUSED.
    getsockopt(fd_, SOL_SOCKET, SO_ERROR, &result, &length);
    if (result != 0) {
      *error = result;
      Close();
      return false;
    }
  }
  return true;
}

bool TcpClient::Send(std::string_view data, int timeoutMs, int* error) {
  while (!data.empty()) {
    if (!WaitFor(fd_, POLLOUT, timeoutMs, error)) return false;
    ssize_t n = send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      *error = errno;
      return false;
    }
    // send may take only part of the data; the rest goes out in the next pass.
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool TcpClient::ReceiveAll(std::string* data, size_t limit, int timeoutMs, int* error,
                           bool* tooLong) {
  data->clear();
  *tooLong = false;
  char buffer[16384];
  for (;;) {
    if (!WaitFor(fd_, POLLIN, timeoutMs, error)) return false;
    ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    // Zero means the peer closed the connection in order, which is the one successful end.
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      *error = errno;
      return false;
    }
    // For example, with limit 10, 8 bytes held and 5 read, room is 2: two bytes are appended and
    // tooLong is set.
    size_t room = limit - data->size();
    if (static_cast<size_t>(n) > room) {
      data->append(buffer, room);
      *tooLong = true;
      return false;
    }
    data->append(buffer, static_cast<size_t>(n));
  }
}

void TcpClient::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace platform
