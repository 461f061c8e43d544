#include "engine/macros/db_connection.h"

namespace tsq {

DbConnection gDbConnection;

void ResetConnectionState() { gDbConnection = DbConnection{}; }

void CloseConnection() {
  if (!gDbConnection.connected) return;
  // No database driver is part of this build yet, so nothing can be open.
  gDbConnection = DbConnection{};
}

void DropConnection() { CloseConnection(); }

}  // namespace tsq
