/*
 * Runs a scripted fax server on a loopback port for one client session. The constructor binds a
 * free port and starts a thread running Serve, which accepts one connection and answers each
 * command line with a fixed reply picked by the command word and the Mode. Serve records every
 * line in commands_ and every upload in documents_. Commands joins the thread once, so callers see
 * both lists only after the session has ended, and the destructor joins in the same way before
 * closing the listener.
 */
#include "fax_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace tsqtest {

namespace {

// Binding port 0 lets the system pick a free port, which getsockname then reads back into *port.
int Listen(int* port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 4) != 0)
    throw std::runtime_error("cannot listen");
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  *port = ntohs(addr.sin_port);
  return fd;
}

// Accepts one connection within 10 seconds; -1 when none came.
int AcceptOne(int listener) {
  // The 10-second wait lets Serve return, and the thread be joined, even when no client ever
  // connects.
  pollfd p{listener, POLLIN, 0};
  if (poll(&p, 1, 10000) <= 0) return -1;
  return accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
}

void Send(int fd, const std::string& line) {
  std::string text = line + "\r\n";
  (void)!write(fd, text.data(), text.size());
}

// Reads one byte at a time up to LF and drops a trailing CR. It returns false on 10 s of silence,
// end of stream or a read error, which ends the session loop.
bool ReadLine(int fd, std::string* line) {
  line->clear();
  char c;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 10000) > 0 && read(fd, &c, 1) == 1) {
    if (c == '\n') {
      if (!line->empty() && line->back() == '\r') line->pop_back();
      return true;
    }
    *line += c;
  }
  return false;
}

// Collects bytes until the sender closes the connection, so read returns 0, or until 10 s pass
// with no data.
std::string ReadAll(int fd) {
  std::string all;
  char buffer[4096];
  ssize_t got;
  pollfd p{fd, POLLIN, 0};
  while (poll(&p, 1, 10000) > 0 && (got = read(fd, buffer, sizeof buffer)) > 0)
    all.append(buffer, static_cast<size_t>(got));
  return all;
}

}  // namespace

FaxPeer::FaxPeer(Mode mode) : mode_(mode) {
  // The port is known before the thread starts, so port() is valid as soon as the constructor
  // returns.
  listener_ = Listen(&port_);
  thread_ = std::thread([this] { Serve(); });
}

FaxPeer::~FaxPeer() {
  // Joining first ensures the serving thread has finished with listener_ before it is closed.
  Commands();
  close(listener_);
}

const std::vector<std::string>& FaxPeer::Commands() {
  // joined_ keeps a second call from joining the thread again.
  if (!joined_) {
    thread_.join();
    joined_ = true;
  }
  return commands_;
}

void FaxPeer::Serve() {
  int fd = AcceptOne(listener_);
  if (fd < 0) return;
  if (mode_ == Mode::CloseAtStart) {
    close(fd);
    return;
  }
  Send(fd, "220 peer server (HylaFAX (tm) Version 6.0.7) ready.");
  int dataListener = -1;
  int documentNumber = 0;
  std::string line;
  while (ReadLine(fd, &line)) {
    commands_.push_back(line);
    // The command word is the text before the first space, or the whole line when it has none.
    std::string word = line.substr(0, line.find(' '));
    if (word == "USER") {
      // The USER line has already been recorded; breaking here closes the connection without a
      // reply.
      if (mode_ == Mode::CloseAfterUser) break;
      Send(fd, "331 Password required for tsq.");
    } else if (word == "PASS") {
      Send(fd, mode_ == Mode::RefuseLogin ? "530 Login incorrect." : "230 User tsq logged in.");
    } else if (word == "TYPE") {
      Send(fd, "200 Type set to Image.");
    } else if (word == "PASV") {
      int dataPort = 0;
      dataListener = Listen(&dataPort);
      // The port is sent as a high byte and a low byte: port 14560 becomes 56,224, since 56 times
      // 256 is 14336 and 14560 minus 14336 is 224.
      Send(fd, "227 Entering passive mode (127,0,0,1," + std::to_string(dataPort / 256) + "," +
                   std::to_string(dataPort % 256) + ")");
    } else if (word == "STOT") {
      // The document arrives on the listener opened by the latest PASV. If no data connection
      // comes within 10 s, an empty document is recorded.
      int data = AcceptOne(dataListener);
      // Server file names count up with each upload, starting at /tmp/doc1.ps.
      std::string name = "/tmp/doc" + std::to_string(++documentNumber) + ".ps";
      Send(fd, "150 FILE: " + name + " (Opening new data connection).");
      documents_.push_back(data >= 0 ? ReadAll(data) : "");
      if (data >= 0) close(data);
      close(dataListener);
      Send(fd, "226 Transfer complete (FILE: " + name + ").");
    } else if (word == "JNEW") {
      Send(fd, "200 New job created: jobid: 7 groupid: 7.");
    } else if (word == "JPARM") {
      // A JPARM that names a DOCUMENT gets 200; every other JPARM gets 213.
      Send(fd, line.find("DOCUMENT") != std::string::npos ? "200 Added document."
                                                           : "213 Set.");
    } else if (word == "JSUBM") {
      Send(fd, mode_ == Mode::RefuseSubmit
                   ? "460 Failed to submit job 7: Unspecified reason (scheduler NAK'd request)."
                   : "200 Job 7 submitted.");
    } else if (word == "QUIT") {
      Send(fd, "221 Goodbye.");
      break;
    } else {
      Send(fd, "500 Command not recognized.");
    }
  }
  close(fd);
}

}  // namespace tsqtest
