/*
 * Keeps a fax job's settings in three classes and hands them to HylafaxSession when the job is
 * sent. Every text bound for the protocol goes through Take, which checks it with FitsCommand and
 * stores it only when it fits, so a failed setter keeps the earlier value. CNcFaxJob copies the
 * connection and the users when they are set, and reads and converts each document in AddFile.
 * lastError_ holds the reason for the latest failure, and SendJob keeps that reason when it
 * refuses an incomplete job.
 */
#include "actionapps/fax/ncclient/nc_client.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "actionapps/fax/ncclient/hylafax_session.h"
#include "actionapps/fax/ncclient/postscript.h"

namespace {

// Whether `text` may go into a command line: no control characters (a line
// end would start another command), and inside quotes no quote or
// backslash either.
bool FitsCommand(const std::string& text, bool quoted) {
  for (unsigned char c : text) {
    if (c < 32 || c == 127) return false;
    if (quoted && (c == '"' || c == '\\')) return false;
  }
  return true;
}

// Null and empty texts are refused. On any refusal *into keeps its old value.
int Take(const char* text, bool quoted, std::string* into) {
  if (!text || !*text) return 0;
  std::string value(text);
  if (!FitsCommand(value, quoted)) return 0;
  *into = std::move(value);
  return 1;
}

}  // namespace

int CNcConnectionInfo::SetAccountName(const char* name) {
  // USER takes one word.
  if (name && std::strchr(name, ' ')) return 0;
  return Take(name, false, &account);
}

int CNcConnectionInfo::SetPassword(const char* text) { return Take(text, false, &password); }

int CNcConnectionInfo::SetHostName(const char* text) {
  std::string value;
  if (!Take(text, false, &value)) return 0;
  int newPort = 4559;
  size_t colon = value.rfind(':');
  // Only a name with exactly one colon has a port split off; a name with several colons is kept
  // whole with port 4559. "host:4560" gives host "host" and port 4560, while "host:99999" passes
  // the five-digit check and then fails the range check.
  if (colon != std::string::npos && value.find(':') == colon) {
    std::string digits = value.substr(colon + 1);
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") !=
                                                    std::string::npos)
      return 0;
    newPort = std::stoi(digits);
    if (newPort < 1 || newPort > 65535) return 0;
    value.erase(colon);
  }
  // A text such as ":4560" leaves no host and is refused. host and port change together, and only
  // on success.
  if (value.empty()) return 0;
  host = value;
  port = newPort;
  return 1;
}

int CNcConnectionInfo::SetTimeouts(int connect, int read) {
  if (connect < 1 || read < 1) return 0;
  connectSeconds = connect;
  readSeconds = read;
  return 1;
}

int CNcUser::SetFirstName(const char* name) {
  // An empty name clears the field and succeeds, while a null name is refused by Take.
  if (name && !*name) {
    firstName.clear();
    return 1;
  }
  return Take(name, true, &firstName);
}

int CNcUser::SetFaxNumber(const char* country, const char* area, const char* local,
                          const char* extension) {
  std::string parts[3];
  if (!Take(country, true, &parts[0]) || !Take(area, true, &parts[1]) ||
      !Take(local, true, &parts[2]))
    return 0;
  // "1", "555" and "0100" with no extension give "1-555-0100". dialString is replaced only once
  // every part has been accepted.
  std::string number = parts[0] + "-" + parts[1] + "-" + parts[2];
  if (extension && *extension) {
    std::string ext;
    if (!Take(extension, true, &ext)) return 0;
    number += "-" + ext;
  }
  dialString = std::move(number);
  return 1;
}

// Returns 0 so that a setter can end with return Fail(...).
int CNcFaxJob::Fail(std::string reason) {
  lastError_ = std::move(reason);
  return 0;
}

int CNcFaxJob::SetConnectionInfo(const CNcConnectionInfo* info) {
  if (!info || info->host.empty() || info->account.empty())
    return Fail("The connection lacks a server or an account");
  // The info is copied, so later changes to the caller's object do not reach the job.
  connection_ = *info;
  hasConnection_ = true;
  return 1;
}

int CNcFaxJob::SetRecipient(const CNcUser* user) {
  if (!user || user->dialString.empty()) return Fail("The recipient has no fax number");
  recipient_ = *user;
  hasRecipient_ = true;
  return 1;
}

int CNcFaxJob::SetSender(const CNcUser* user) {
  if (!user || user->firstName.empty()) return Fail("The sender has no name");
  sender_ = *user;
  hasSender_ = true;
  return 1;
}

int CNcFaxJob::SetWorkingDirectory(const char*, const char*, int) { return 1; }

NcFileHandle CNcFaxJob::AddFile(const char* path, _NcFileType_t type, int, int, const char*) {
  if (!path || !*path) {
    Fail("No document named");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Fail("The document cannot be read");
    return nullptr;
  }
  // The whole file is read into memory now; the path is not opened again.
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (content.empty()) {
    Fail("The document is empty");
    return nullptr;
  }
  switch (type) {
    case NcFileTypeText:
      documents_.push_back(TextToPostScript(content));
      break;
    case NcFileTypePostScript:
      // A PostScript document must begin with "%!". Text is converted, so every stored document is
      // PostScript.
      if (content.rfind("%!", 0) != 0) {
        Fail("The document is no PostScript");
        return nullptr;
      }
      documents_.push_back(std::move(content));
      break;
    default:
      Fail("The document's kind is not supported");
      return nullptr;
  }
  // The handle is the address of the stored document string.
  return &documents_.back();
}

int CNcFaxJob::SendJob(int32_t* jobId, int32_t* groupId) {
  // What an earlier call could not set explains the refusal best: its
  // reason is kept.
  if (!hasConnection_ || !hasRecipient_ || !hasSender_ || documents_.empty()) {
    // The first missing piece is named, in the order connection, recipient, sender, document.
    if (lastError_.empty()) {
      if (!hasConnection_) lastError_ = "The job has no connection";
      else if (!hasRecipient_) lastError_ = "The job has no recipient with a valid fax number";
      else if (!hasSender_) lastError_ = "The job has no sender";
      else lastError_ = "The job has no document";
    }
    return 0;
  }
  FaxSubmission submission;
  submission.host = connection_.host;
  submission.port = connection_.port;
  submission.connectSeconds = connection_.connectSeconds;
  submission.readSeconds = connection_.readSeconds;
  submission.account = connection_.account;
  submission.password = connection_.password;
  submission.sender = sender_.firstName;
  submission.dialString = recipient_.dialString;
  // Each call opens a new session. The documents stay in the job, so a second SendJob submits them
  // again.
  submission.documents = documents_;
  HylafaxSession session;
  int32_t job = 0;
  int32_t group = 0;
  // The server's reply line, or the connection's error, becomes the reason.
  if (!session.Submit(submission, &job, &group)) return Fail(session.Error());
  if (jobId) *jobId = job;
  if (groupId) *groupId = group;
  lastError_.clear();
  return 1;
}

int CNcFaxJob::GetLastErrorString(char* buffer, unsigned int* room) const {
  if (!buffer || !room) return 0;
  // Up to *room characters are copied and the zero goes after them, so the buffer needs *room + 1
  // bytes. *room itself is left unchanged.
  size_t length = lastError_.size() < *room ? lastError_.size() : *room;
  lastError_.copy(buffer, length);
  buffer[length] = '\0';
  return 1;
}
