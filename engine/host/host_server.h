// The library host's side of the engine's channel (engine/macros/
// host_protocol.h): answers the engine's requests in order, loading Action
// Apps and the ODBC driver manager in this process, until the engine closes
// the channel.
#ifndef TSQ_ENGINE_HOST_HOST_SERVER_H
#define TSQ_ENGINE_HOST_HOST_SERVER_H

#include <string>
#include <vector>

#include "engine/host/odbc_session.h"
#include "platform/frame_channel.h"

namespace tsq {

class HostServer : public OdbcSink {
 public:
  explicit HostServer(platform::FrameChannel& channel) : channel_(channel) {}

  // Serves until the engine closes the channel (0) or breaks the protocol
  // (non-zero: a frame that is too long, cut off or of an unknown kind).
  int Serve();

  void Report(int level, const std::string& text) override;
  bool Row(const std::vector<std::string>& values) override;

 private:
  bool CallAction(const std::string& payload);
  bool Connect(const std::string& payload);
  bool RunStatement(const std::string& payload);
  bool SendStatus(long long status, long long rows);

  platform::FrameChannel& channel_;
  OdbcSession odbc_;
  bool broken_ = false;   // the channel failed while a statement ran
  platform::FrameWriter row_;  // kept from row to row, so its buffer is reused
};

}  // namespace tsq

#endif
