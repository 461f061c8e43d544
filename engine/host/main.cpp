// tsqhost, the engine's library host: a small dynamically linked program
// that the engine starts when a request calls an Action App or reaches a
// database through ODBC. Those libraries are loaded here rather than in the
// engine, which may be linked statically and cannot load foreign libraries
// safely; an app that crashes ends this process, not the request.
//
// It serves only the process that started it, over the socket it inherits
// as file descriptor 3, and refuses to run otherwise (started by hand or by
// a web server as a CGI program), exiting with status 2. It exits 0 when
// the engine closes the socket and 3 when what the engine sent cannot be
// read as a request.
#include <cstdio>
#include <string>

#include "engine/host/host_server.h"
#include "platform/frame_channel.h"
#include "platform/helper_process.h"

int main() {
  std::string why;
  if (!platform::HelperChannelFromParent(&why)) {
    std::fprintf(stderr, "tsqhost: %s; only the Tessarine engine starts this program\n",
                 why.c_str());
    return 2;
  }
  platform::FrameChannel channel(platform::kHelperChannelFd);
  tsq::HostServer server(channel);
  return server.Serve();
}
