// Frames over a real socketpair: what goes in comes out whole however the
// bytes arrive, and a peer that lies about a length or goes away is told
// apart from one that ends cleanly.
#include "platform/frame_channel.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

namespace platform {
namespace {

using Result = FrameChannel::ReadResult;

class FrameChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    a_ = std::make_unique<FrameChannel>(ends[0]);
    b_fd_ = ends[1];
    b_ = std::make_unique<FrameChannel>(ends[1]);
  }
  // Raw bytes on b's side, as a peer that does not use FrameChannel.
  void Raw(const std::string& bytes) {
    ASSERT_EQ(write(b_fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseB() { b_.reset(); }

  std::unique_ptr<FrameChannel> a_, b_;
  int b_fd_ = -1;
};

TEST_F(FrameChannelTest, ItemsComeBackAsTheyWereWritten) {
  std::string binary("a\0b\xFF", 4);
  FrameWriter w;
  w.Number(0).Number(4294967295u).Signed(-2).Signed(1LL << 40).Text("").Text(binary);
  ASSERT_TRUE(b_->Send(7, w.payload()));
  ASSERT_TRUE(b_->Send(8, ""));

  uint8_t type = 0;
  std::string payload;
  ASSERT_EQ(a_->Receive(&type, &payload, 1024), Result::kFrame);
  EXPECT_EQ(type, 7);
  FrameReader r(payload);
  EXPECT_EQ(r.Number(), 0u);
  EXPECT_EQ(r.Number(), 4294967295u);
  EXPECT_EQ(r.Signed(), -2);
  EXPECT_EQ(r.Signed(), 1LL << 40);
  EXPECT_EQ(r.Text(), "");
  EXPECT_EQ(r.Text(), binary);
  EXPECT_TRUE(r.done());
  ASSERT_EQ(a_->Receive(&type, &payload, 1024), Result::kFrame);
  EXPECT_EQ(type, 8);
  EXPECT_EQ(payload, "");
}

TEST_F(FrameChannelTest, AFrameSentOneByteAtATimeArrivesWhole) {
  FrameWriter w;
  w.Text(std::string(300000, 'v'));
  // The wire form by hand: the length of type and payload, the type, the
  // payload.
  uint32_t length = static_cast<uint32_t>(w.payload().size() + 1);
  std::string wire{static_cast<char>(length & 0xFF), static_cast<char>((length >> 8) & 0xFF),
                   static_cast<char>((length >> 16) & 0xFF), static_cast<char>(length >> 24), 9};
  wire += w.payload();
  std::thread writer([&] {
    // The header byte by byte, then the payload in odd pieces.
    for (size_t i = 0; i < wire.size();) {
      size_t piece = i < 8 ? 1 : 4093;
      piece = std::min(piece, wire.size() - i);
      ASSERT_EQ(write(b_fd_, wire.data() + i, piece), static_cast<ssize_t>(piece));
      i += piece;
    }
  });
  uint8_t type = 0;
  std::string payload;
  EXPECT_EQ(a_->Receive(&type, &payload, 1 << 20), Result::kFrame);
  writer.join();
  EXPECT_EQ(type, 9);
  EXPECT_EQ(FrameReader(payload).Text(), std::string(300000, 'v'));
}

TEST_F(FrameChannelTest, QueuedFramesGoOutInBatchesAndInOrder) {
  // More than the socket holds: the reader takes them while they are sent.
  const int kFrames = 5000;
  std::thread writer([&] {
    for (int i = 0; i < kFrames; ++i) {
      FrameWriter w;
      w.Number(static_cast<uint32_t>(i)).Text(std::string(100, 'r'));
      ASSERT_TRUE(b_->Queue(1, w.payload()));
      if (i == 10) EXPECT_GT(b_->buffered(), 0u);  // not sent yet
    }
    ASSERT_TRUE(b_->Flush());
  });
  for (int i = 0; i < kFrames; ++i) {
    uint8_t type = 0;
    std::string payload;
    ASSERT_EQ(a_->Receive(&type, &payload, 1024), Result::kFrame);
    EXPECT_EQ(FrameReader(payload).Number(), static_cast<uint32_t>(i));
  }
  writer.join();
  EXPECT_FALSE(a_->HasInput());
}

TEST_F(FrameChannelTest, LengthsOverTheLimitOrZeroAreRefusedUnread) {
  struct Case {
    std::string header;
    size_t limit;
  } cases[] = {
      {std::string("\x0B\x00\x00\x00", 4), 9},    // payload 10 > 9
      {std::string("\x00\x00\x00\x00", 4), 9},    // no type byte
      {std::string("\xFF\xFF\xFF\xFF", 4), 1 << 20},  // 4 GiB claimed
  };
  for (const Case& c : cases) {
    SetUp();
    Raw(c.header);
    uint8_t type = 0;
    std::string payload;
    EXPECT_EQ(a_->Receive(&type, &payload, c.limit), Result::kTooLarge);
  }
  // Exactly at the limit is fine.
  SetUp();
  ASSERT_TRUE(b_->Send(3, "123456789"));
  uint8_t type = 0;
  std::string payload;
  EXPECT_EQ(a_->Receive(&type, &payload, 9), Result::kFrame);
}

TEST_F(FrameChannelTest, APeerThatClosesMidFrameIsBrokenBetweenFramesClosed) {
  uint8_t type = 0;
  std::string payload;
  for (size_t cut : {2, 4, 7}) {  // in the length, after it, in the payload
    SetUp();
    std::string wire = std::string("\x09\x00\x00\x00\x05", 5) + "abcdefgh";
    Raw(wire.substr(0, cut));
    CloseB();
    EXPECT_EQ(a_->Receive(&type, &payload, 100), Result::kBroken) << cut;
  }
  SetUp();
  ASSERT_TRUE(b_->Send(1, "x"));
  CloseB();
  EXPECT_EQ(a_->Receive(&type, &payload, 100), Result::kFrame);
  EXPECT_TRUE(a_->HasInput());  // the end can be read without waiting
  EXPECT_EQ(a_->Receive(&type, &payload, 100), Result::kClosed);
}

TEST_F(FrameChannelTest, SendingToAPeerThatIsGoneFailsWithoutASignal) {
  a_.reset();
  // Without MSG_NOSIGNAL this would end the test program with SIGPIPE.
  EXPECT_FALSE(b_->Send(1, std::string(200000, 'x')));
}

TEST(FrameReader, ReadingPastTheEndGivesEmptyValuesAndNotOk) {
  FrameWriter w;
  w.Number(5).Text("abc");
  // A text whose stated length runs past the payload.
  std::string cut = w.payload().substr(0, w.payload().size() - 1);
  FrameReader r(cut);
  EXPECT_EQ(r.Number(), 5u);
  EXPECT_EQ(r.Text(), "");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.Signed(), 0);
  // The reader views the payload: it must outlive the reader.
  std::string longer = w.payload() + "z";
  FrameReader extra(longer);
  extra.Number();
  extra.Text();
  EXPECT_TRUE(extra.ok());
  EXPECT_FALSE(extra.done());
}

}  // namespace
}  // namespace platform
