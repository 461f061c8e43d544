// The request's one shared ODBC connection. It lives in the library host
// (library_host.h); the engine keeps only whether it is open and in which
// host. It is opened by the first database macro that needs it
// (odbc_executor.h), closed at the end of the request or dropped when the
// default database changes.
#ifndef TSQ_ENGINE_MACROS_DB_CONNECTION_H
#define TSQ_ENGINE_MACROS_DB_CONNECTION_H

namespace tsq {

struct DbConnection {
  bool connected = false;  // the host holds an open connection
  unsigned host = 0;       // LibraryHostGeneration() of that host
};

extern DbConnection gDbConnection;

// Whether the connection is open in the host that runs now.
bool ConnectionOpen();
// Forgets any connection without closing it (the start of a request).
void ResetConnectionState();
// Closes the connection: the end of the request, which also ends the host
// (the host closes its connection and environment when it ends).
void CloseConnection();
// When connected: the host disconnects; its environment stays. The next
// database macro connects afresh.
void DropConnection();

}  // namespace tsq

#endif
