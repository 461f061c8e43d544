// One session in the HylaFAX client protocol (an FTP-like dialogue of
// command lines and numbered replies) that submits one fax job:
//   USER (PASS when asked), TYPE I, PASV, STOT with the document on the
//   data connection, JNEW, JPARM for the sender, the dial string, the job's
//   limits and the document, JSUBM, QUIT.
// Any reply other than the one expected ends the session; Error() then
// holds that reply line, or what went wrong on the connection.
#ifndef TSQ_ACTIONAPPS_FAX_NCCLIENT_HYLAFAX_SESSION_H
#define TSQ_ACTIONAPPS_FAX_NCCLIENT_HYLAFAX_SESSION_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/line_connection.h"

struct FaxSubmission {
  std::string host;
  int port = 4559;
  int connectSeconds = 15;
  int readSeconds = 60;
  std::string account;
  std::string password;
  std::string sender;      // the name the job goes out under
  std::string dialString;
  std::vector<std::string> documents;  // PostScript documents
};

class HylafaxSession {
 public:
  // True when the server accepted the job; its numbers are then set.
  bool Submit(const FaxSubmission& job, int32_t* jobId, int32_t* groupId);
  const std::string& Error() const { return error_; }

 private:
  // Sends one command line and reads the reply; true when its code is one
  // of `expected` (a code of 3 digits, or one digit for a whole class).
  bool Command(const std::string& line, std::initializer_list<int> expected);
  bool ReadReply(std::initializer_list<int> expected);
  bool Login(const FaxSubmission& job);
  bool StoreDocument(const FaxSubmission& job, const std::string& document,
                     std::string* serverName);

  platform::LineConnection control_;
  int code_ = 0;
  std::string reply_;  // the last reply's (last) line
  std::string error_;
};

#endif
