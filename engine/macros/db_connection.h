// The request's one shared ODBC connection: opened by the first database
// macro that needs it (odbc_executor.h), closed by the end of the request or
// dropped when the default database changes.
#ifndef TSQ_ENGINE_MACROS_DB_CONNECTION_H
#define TSQ_ENGINE_MACROS_DB_CONNECTION_H

namespace tsq {

struct DbConnection {
  bool connected = false;      // the connection handle is allocated and open
  void* environment = nullptr;
  void* connection = nullptr;
  void* statement = nullptr;   // the statement of the macro being run
};

extern DbConnection gDbConnection;

// Forgets any connection without closing it (the start of a request).
void ResetConnectionState();
// When connected: disconnects and frees the connection and the environment.
void CloseConnection();
// When connected: disconnects and frees the connection; the environment
// stays. The next database macro connects afresh.
void DropConnection();

}  // namespace tsq

#endif
