/*
 * Drives one HylaFAX client-protocol conversation over a control line connection, with a
 * short-lived data connection for each document. Submit opens the session and runs the steps in
 * the order the protocol needs. Command sends one line and passes to ReadReply, which gathers a
 * reply that may span several lines into code_ and reply_. The other steps then parse that shared
 * state with regular expressions. Any unexpected reply or connection error ends the chain with
 * error_ set, and Submit closes the control connection before it returns.
 */
#include "actionapps/fax/ncclient/hylafax_session.h"

#include <cstdio>
#include <cstdlib>
#include <regex>

namespace {

// A reply line starts with three digits; "-" after them means more lines
// follow, up to one with the same code and a blank.
bool ReplyCode(const std::string& line, int* code, bool* last) {
  if (line.size() < 3) return false;
  for (int i = 0; i < 3; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  *code = std::atoi(line.substr(0, 3).c_str());
  *last = line.size() == 3 || line[3] != '-';
  return true;
}

// The job parameters every submission carries besides sender, number and
// document; HylaFAX's scheduler refuses a job that lacks them.
const char* const kJobLimits[] = {
    "LASTTIME 000259", "MAXDIALS 12", "MAXTRIES 3", "VRES 98",
    "PAGEWIDTH 209",   "PAGELENGTH 296", "NOTIFY \"none\"",
};

}  // namespace

// A line without a leading three-digit code, or with a different code, is read past. Only a line
// with the first line's code and no dash ends the reply, so "220-welcome" followed by "220 ready"
// gives code 220 and reply_ "220 ready".
bool HylafaxSession::ReadReply(std::initializer_list<int> expected) {
  std::string line;
  bool last = false;
  int first = 0;
  do {
    if (!control_.ReadLine(&line)) {
      error_ = control_.Error();
      return false;
    }
    int code = 0;
    bool isLast = false;
    if (ReplyCode(line, &code, &isLast)) {
      if (first == 0) first = code;
      last = code == first && isLast;
    }
  } while (!last);
  code_ = first;
  reply_ = line;
  // An expected value below 10 matches a whole class: {1} accepts 150, because 150 / 100 is 1.
  for (int want : expected)
    if (want == code_ || (want < 10 && code_ / 100 == want)) return true;
  error_ = reply_;
  return false;
}

bool HylafaxSession::Command(const std::string& line, std::initializer_list<int> expected) {
  if (!control_.SendAll(line + "\r\n")) {
    error_ = control_.Error();
    return false;
  }
  return ReadReply(expected);
}

bool HylafaxSession::Login(const FaxSubmission& job) {
  // A 230 answer to USER means the account needs no password, so PASS is sent only after a 331.
  if (!Command("USER " + job.account, {230, 331})) return false;
  if (code_ == 230) return true;
  return Command("PASS " + job.password, {230});
}

bool HylafaxSession::StoreDocument(const FaxSubmission& job, const std::string& document,
                                   std::string* serverName) {
  if (!Command("PASV", {227})) return false;
  static const std::regex kAddress(R"(\((\d+),(\d+),(\d+),(\d+),(\d+),(\d+)\))");
  std::smatch m;
  if (!std::regex_search(reply_, m, kAddress)) {
    error_ = reply_;
    return false;
  }
  // The data connection goes to the server already talked to: an address
  // in the reply that points elsewhere is not followed.
  int port = std::stoi(m[5]) * 256 + std::stoi(m[6]);
  // If the reply ends in 39,16 the port is 39 * 256 + 16 = 10000. The data connection is opened
  // before STOT is sent.
  platform::LineConnection data;
  if (!data.Connect(job.host, port, job.connectSeconds, job.readSeconds)) {
    error_ = data.Error();
    return false;
  }
  // STOT expects a class-1 preliminary reply; the final 226 is read only after the document has
  // gone.
  if (!Command("STOT", {1})) return false;
  if (!data.SendAll(document)) {
    error_ = data.Error();
    return false;
  }
  // Closing the data connection marks the end of the document, so the whole file is sent before
  // the final reply is awaited.
  data.Close();
  if (!ReadReply({226})) return false;
  static const std::regex kFile(R"(FILE: ([^ )]+))");
  if (!std::regex_search(reply_, m, kFile)) {
    error_ = reply_;
    return false;
  }
  *serverName = m[1];
  return true;
}

bool HylafaxSession::Submit(const FaxSubmission& job, int32_t* jobId, int32_t* groupId) {
  error_.clear();
  if (!control_.Connect(job.host, job.port, job.connectSeconds, job.readSeconds)) {
    error_ = control_.Error();
    return false;
  }
  bool ok = [&] {
    if (!ReadReply({220})) return false;
    if (!Login(job)) return false;
    if (!Command("TYPE I", {200})) return false;
    std::vector<std::string> names;
    for (const std::string& document : job.documents) {
      std::string name;
      // Every document is stored before JNEW, and the names are kept so they can be attached to
      // the job afterwards.
      if (!StoreDocument(job, document, &name)) return false;
      names.push_back(name);
    }
    if (!Command("JNEW", {200})) return false;
    static const std::regex kJob(R"(jobid: (\d+)(?: groupid: (\d+))?)");
    std::smatch m;
    // If the JNEW reply holds no job number, jobId and groupId keep the values the caller passed.
    // A missing group number falls back to the job number.
    if (std::regex_search(reply_, m, kJob)) {
      *jobId = static_cast<int32_t>(std::atol(m[1].str().c_str()));
      *groupId = m[2].matched ? static_cast<int32_t>(std::atol(m[2].str().c_str())) : *jobId;
    }
    if (!Command("JPARM FROMUSER \"" + job.sender + "\"", {213})) return false;
    if (!Command("JPARM DIALSTRING \"" + job.dialString + "\"", {213})) return false;
    if (!Command("JPARM NOTIFYADDR \"" + job.account + "\"", {213})) return false;
    for (const char* limit : kJobLimits)
      if (!Command(std::string("JPARM ") + limit, {213})) return false;
    for (const std::string& name : names)
      if (!Command("JPARM DOCUMENT " + name, {200})) return false;
    return Command("JSUBM", {200});
  }();
  // A polite end; its answer does not change the outcome.
  std::string reason = error_;
  // error_ is saved first because QUIT's own reply could overwrite it. While code_ is still 0, no
  // reply has been read on this object, so QUIT is skipped.
  if (control_.IsOpen() && (ok || code_ != 0)) Command("QUIT", {221});
  control_.Close();
  error_ = ok ? std::string() : reason;
  return ok;
}
