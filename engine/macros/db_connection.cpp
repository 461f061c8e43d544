#include "engine/macros/db_connection.h"

#include "platform/odbc.h"

namespace tsq {

DbConnection gDbConnection;

void ResetConnectionState() { gDbConnection = DbConnection{}; }

void DropConnection() {
  if (!gDbConnection.connected) return;
  platform::odbc::Disconnect(gDbConnection.connection);
  platform::odbc::FreeConnect(gDbConnection.connection);
  gDbConnection.connection = nullptr;
  gDbConnection.connected = false;
}

void CloseConnection() {
  // Handles exist only after the driver manager was loaded.
  DropConnection();
  if (gDbConnection.environment) platform::odbc::FreeEnv(gDbConnection.environment);
  gDbConnection = DbConnection{};
}

}  // namespace tsq
