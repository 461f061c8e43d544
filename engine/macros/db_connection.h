// The request's one shared database connection: opened by the first
// database macro that needs it, closed by the end of the request or when
// the default database changes.
#ifndef TSQ_ENGINE_MACROS_DB_CONNECTION_H
#define TSQ_ENGINE_MACROS_DB_CONNECTION_H

namespace tsq {

struct DbConnection {
  bool connected = false;
  void* environment = nullptr;
  void* connection = nullptr;
  void* statement = nullptr;
};

extern DbConnection gDbConnection;

// Forgets any connection without closing it (the start of a request).
void ResetConnectionState();
// Disconnects and frees the handles when connected.
void CloseConnection();
// Closes the connection so that the next database macro connects afresh.
void DropConnection();

}  // namespace tsq

#endif
