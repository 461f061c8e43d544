/*
 * Opens a TCP connection with a time limit on connecting and on every later wait, then sends bytes
 * and reads lines. Connect resolves the name and tries each address in turn. The socket stays
 * non-blocking, so SendAll, ReadLine and FinishSending all wait through WaitFor with the read
 * limit, and a failure leaves a message in error_. ReadLine keeps bytes past the returned line in
 * pending_ for the next call.
 */
#include "platform/line_connection.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

namespace {

constexpr size_t kMaxLine = 64 * 1024;

// Connects a non-blocking socket within `seconds`; the socket stays
// non-blocking so that every later wait goes through poll with its limit.
int ConnectWithin(const addrinfo* address, int seconds, int* error) {
  int fd = socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                  address->ai_protocol);
  if (fd < 0) {
    *error = errno;
    return -1;
  }
  // A connect can complete at once, for example to a local peer, and then needs no wait.
  if (connect(fd, address->ai_addr, address->ai_addrlen) == 0) return fd;
  if (errno != EINPROGRESS) {
    *error = errno;
    close(fd);
    return -1;
  }
  // Writability after an in-progress connect means only that the attempt ended; SO_ERROR tells
  // whether it succeeded.
  pollfd p{fd, POLLOUT, 0};
  int ready;
  do {
    ready = poll(&p, 1, seconds * 1000);
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) {
    *error = ready == 0 ? ETIMEDOUT : errno;
    close(fd);
    return -1;
  }
  int soError = 0;
  socklen_t len = sizeof soError;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len);
  if (soError != 0) {
    *error = soError;
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

bool LineConnection::Connect(const std::string& host, int port, int connectSeconds,
                        int readSeconds) {
  Close();
  readSeconds_ = readSeconds;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  int rc = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
  if (rc != 0) {
    error_ = "Unknown host " + host + ": " + gai_strerror(rc);
    return false;
  }
  // Preset so the message has a reason even when no address is returned.
  int lastError = ECONNREFUSED;
  // Stops at the first address that connects; lastError keeps the reason of the last failure.
  for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next)
    fd_ = ConnectWithin(a, connectSeconds, &lastError);
  freeaddrinfo(found);
  if (fd_ < 0) {
    error_ = "Cannot connect to " + host + " port " + service + ": " + strerror(lastError);
    return false;
  }
  return true;
}

bool LineConnection::WaitFor(short events) {
  pollfd p{fd_, events, 0};
  int ready;
  do {
    // EINTR restarts the wait with the full limit.
    ready = poll(&p, 1, readSeconds_ * 1000);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) {
    error_ = "The server did not answer in time";
    return false;
  }
  if (ready < 0) {
    error_ = strerror(errno);
    return false;
  }
  return true;
}

bool LineConnection::SendAll(std::string_view data) {
  if (fd_ < 0) {
    error_ = "Not connected";
    return false;
  }
  while (!data.empty()) {
    ssize_t put = send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    // On this non-blocking socket a full send buffer shows as EAGAIN and is waited out with the
    // read limit.
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(POLLOUT)) return false;
      continue;
    }
    if (put <= 0) {
      error_ = "The server closed the connection";
      return false;
    }
    data.remove_prefix(static_cast<size_t>(put));
  }
  return true;
}

bool LineConnection::ReadLine(std::string* line) {
  for (;;) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      *line = pending_.substr(0, end);
      // Both LF and CR LF ends are removed: "OK\r\n" gives "OK".
      if (!line->empty() && line->back() == '\r') line->pop_back();
      pending_.erase(0, end + 1);
      return true;
    }
    // Checked only when no line feed is buffered, so more than kMaxLine bytes without one end the
    // read.
    if (pending_.size() > kMaxLine) {
      error_ = "The server sent an overlong line";
      return false;
    }
    if (fd_ < 0 || !WaitFor(POLLIN)) {
      if (fd_ < 0) error_ = "Not connected";
      return false;
    }
    char buffer[4096];
    ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    // A wake-up can still find nothing to read; the loop then waits again.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) {
      error_ = "The server closed the connection";
      return false;
    }
    pending_.append(buffer, static_cast<size_t>(got));
  }
}

bool LineConnection::FinishSending() {
  if (fd_ < 0) return false;
  // Half-closes, so the server sees the end of the request while the reply can still arrive.
  shutdown(fd_, SHUT_WR);
  for (;;) {
    if (!WaitFor(POLLIN)) return false;
    char buffer[512];
    ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    // One chunk or a clean close counts as success; the bytes received are discarded.
    return got >= 0;
  }
}

void LineConnection::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  // Unread lines go with the connection, so a later Connect starts empty.
  pending_.clear();
}

}  // namespace platform
