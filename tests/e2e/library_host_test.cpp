// The library host program spoken to directly: it serves the process that
// started it, refuses a channel from anyone else, and ends on a request it
// does not understand.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/macros/host_protocol.h"
#include "platform/child_process.h"
#include "platform/frame_channel.h"
#include "platform/helper_process.h"
#include "support/program_run.h"

namespace tsqtest {
namespace {

using platform::FrameChannel;
using platform::FrameReader;
using platform::FrameWriter;

TEST(LibraryHost, CallsAnAppForItsParentAndEndsOnAnUnknownRequest) {
  platform::HelperProcess host;
  std::string why;
  ASSERT_TRUE(platform::StartHelper(BinPath("tsqhost"), &host, &why)) << why;
  FrameChannel channel(host.fd);

  FrameWriter call;
  call.Text(std::string(TSQ_LIB_DIR) + "/libtsqtest_echo_app.so").Number(0).Text("").Text(
      "1 hello");
  ASSERT_TRUE(channel.Send(tsq::kActionCall, call.payload()));
  uint8_t type = 0;
  std::string payload;
  ASSERT_EQ(channel.Receive(&type, &payload, 1 << 20), FrameChannel::ReadResult::kFrame);
  EXPECT_EQ(type, tsq::kActionResult);
  FrameReader answer(payload);
  EXPECT_EQ(answer.Number(), static_cast<uint32_t>(tsq::ActionOutcome::kCalled));
  EXPECT_EQ(answer.Signed(), 1);
  EXPECT_EQ(answer.Text(), "got 1 hello [none]");
  EXPECT_EQ(answer.Text(), "note on 1 hello");
  EXPECT_TRUE(answer.done());

  ASSERT_TRUE(channel.Send(99, "?"));
  EXPECT_EQ(channel.Receive(&type, &payload, 1 << 20), FrameChannel::ReadResult::kClosed);
  EXPECT_EQ(platform::WaitForChild(host.pid), 3);
}

TEST(LibraryHost, RefusesAChannelThatItsParentDidNotMake) {
  // This process makes the socketpair; a child hands it on to a grandchild
  // running the host, whose parent is then not its peer.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  std::string program = BinPath("tsqhost");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(ends[1], platform::kHelperChannelFd);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(grandchild, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 99);
  }
  close(ends[1]);
  close(ends[0]);
  EXPECT_EQ(platform::WaitForChild(child), 2);
}

}  // namespace
}  // namespace tsqtest
