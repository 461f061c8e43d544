#include "engine/macros/db_connection.h"

#include <string>

#include "engine/macros/host_protocol.h"
#include "engine/macros/library_host.h"

namespace tsq {

DbConnection gDbConnection;

bool ConnectionOpen() {
  return gDbConnection.connected && gDbConnection.host == LibraryHostGeneration();
}

void ResetConnectionState() { gDbConnection = DbConnection{}; }

void DropConnection() {
  if (!ConnectionOpen()) return;
  gDbConnection.connected = false;
  std::string why;
  platform::FrameChannel* channel = LibraryHostChannel(&why);
  if (!channel) return;
  uint8_t type = 0;
  std::string payload;
  // The answer is a bare status; a host that cannot give it is ended (and
  // its connection with it).
  if (!channel->Send(kDbDrop, "") ||
      channel->Receive(&type, &payload, 64) != platform::FrameChannel::ReadResult::kFrame ||
      type != kStatus)
    LibraryHostLost();
}

void CloseConnection() {
  StopLibraryHost();
  gDbConnection = DbConnection{};
}

}  // namespace tsq
