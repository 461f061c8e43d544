// A scripted fax server for tests: listens on a loopback port, speaks the
// HylaFAX client protocol far enough to take one job, and records every
// command line and the documents it was sent. It can refuse the login or
// close the connection early, to show how the client copes.
#ifndef TSQ_TESTS_UNIT_FAX_FAX_PEER_H
#define TSQ_TESTS_UNIT_FAX_FAX_PEER_H

#include <string>
#include <thread>
#include <vector>

namespace tsqtest {

class FaxPeer {
 public:
  enum class Mode {
    Accept,        // takes the job
    RefuseLogin,   // answers PASS with 530
    CloseAtStart,  // closes before the greeting
    CloseAfterUser,  // closes instead of answering USER
    RefuseSubmit,  // answers JSUBM with 460
  };
  explicit FaxPeer(Mode mode);
  ~FaxPeer();
  int port() const { return port_; }
  // Waits for the session to end and returns the commands received.
  const std::vector<std::string>& Commands();
  const std::vector<std::string>& Documents() { Commands(); return documents_; }

 private:
  void Serve();
  Mode mode_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  bool joined_ = false;
  std::vector<std::string> commands_;
  std::vector<std::string> documents_;
};

}  // namespace tsqtest

#endif
