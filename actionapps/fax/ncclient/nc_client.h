// The fax client library that tsqfax sends through: three classes with the
// operations the fax app uses, reaching a HylaFAX server over its client
// protocol (TCP port 4559 unless the host name says "host:port").
//
//   CNcConnectionInfo  account, password and host of the fax server
//   CNcUser            a name and a fax number
//   CNcFaxJob          one fax: connection, recipient, sender, documents;
//                      SendJob submits it, GetLastErrorString says why not
//
// Every Set... and SendJob returns non-zero on success and 0 on failure;
// AddFile returns a non-null handle on success. A failure keeps its reason
// for GetLastErrorString: the fax server's reply line when the server
// refused, else a description of what went wrong. Texts that go into the
// protocol are refused when they hold line ends or other control
// characters, or (in quoted parameters) a double quote or backslash, so
// that no value can add a command of its own.
#ifndef TSQ_ACTIONAPPS_FAX_NCCLIENT_NC_CLIENT_H
#define TSQ_ACTIONAPPS_FAX_NCCLIENT_NC_CLIENT_H

#include <cstdint>
#include <string>
#include <vector>

// Kinds of document AddFile takes.
enum _NcFileType_t {
  NcFileTypePostScript = 1,
  NcFileTypeText = 38,  // plain text, laid out on pages in a fixed-width font
};

using NcFileHandle = const void*;

class CNcConnectionInfo {
 public:
  int SetAccountName(const char* name);
  int SetPassword(const char* password);
  // "host" or "host:port".
  int SetHostName(const char* host);
  // Time limits in seconds for connecting and for each answer awaited
  // (defaults 15 and 60).
  int SetTimeouts(int connectSeconds, int readSeconds);

  std::string account;
  std::string password;
  std::string host;
  int port = 4559;
  int connectSeconds = 15;
  int readSeconds = 60;
};

class CNcUser {
 public:
  int SetFirstName(const char* name);
  // The number as country code, area code, local number and an optional
  // extension (null or empty for none); all but the extension are required.
  int SetFaxNumber(const char* country, const char* area, const char* local,
                   const char* extension);

  std::string firstName;
  std::string dialString;  // "country-area-local[-extension]"
};

class CNcFaxJob {
 public:
  int SetConnectionInfo(const CNcConnectionInfo* info);
  int SetRecipient(const CNcUser* user);
  int SetSender(const CNcUser* user);
  // Where working files would go; this library keeps none on disk, so any
  // folder (null: the default) is accepted.
  int SetWorkingDirectory(const char* folder, const char* prefix, int createIfMissing);
  // Reads the document now; null when it cannot be read, is empty, or is of
  // a kind not supported. The other arguments are accepted and not used.
  NcFileHandle AddFile(const char* path, _NcFileType_t type, int first, int copies,
                       const char* options);
  // Submits the job; the server's job and group numbers are written to the
  // two integers.
  int SendJob(int32_t* jobId, int32_t* groupId);
  // Copies the last failure's text, cut to *room characters, with a zero.
  int GetLastErrorString(char* buffer, unsigned int* room) const;

 private:
  int Fail(std::string reason);

  bool hasConnection_ = false;
  CNcConnectionInfo connection_;
  bool hasRecipient_ = false;
  CNcUser recipient_;
  bool hasSender_ = false;
  CNcUser sender_;
  std::vector<std::string> documents_;  // PostScript, one per AddFile
  std::string lastError_;
};

#endif
