// Length-prefixed messages (frames) over a connected stream socket, for the
// engine and its library host (a socketpair between two processes).
//
// A frame on the wire:
//   4 bytes   length L of what follows, little-endian, 1 <= L <= the limit
//   1 byte    the message type
//   L-1 bytes the payload
// A payload is built with FrameWriter and read with FrameReader: a sequence
// of items, each an unsigned 32-bit number, a signed 64-bit number (both
// little-endian) or a text (its 32-bit length, then its bytes).
//
// Writes are buffered: Queue collects frames and sends them once the buffer
// holds kFlushSize bytes; Send and Flush send everything collected. Reads
// are buffered too. A peer that is gone never raises SIGPIPE: the write
// fails instead. The channel owns the socket and closes it when it goes.
#ifndef TSQ_PLATFORM_FRAME_CHANNEL_H
#define TSQ_PLATFORM_FRAME_CHANNEL_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class FrameChannel {
 public:
  static constexpr size_t kFlushSize = 64 * 1024;

  enum class ReadResult {
    kFrame,     // a whole frame was read
    kClosed,    // the peer closed the socket between frames
    kBroken,    // the peer closed it within a frame, or the read failed
    kTooLarge,  // the stated length is 0 or over the limit; nothing more can be read
  };

  explicit FrameChannel(int fd) : fd_(fd) {}
  ~FrameChannel();
  FrameChannel(const FrameChannel&) = delete;
  FrameChannel& operator=(const FrameChannel&) = delete;

  // Adds a frame to the write buffer, sending the buffer when it is full.
  // False when sending failed (the peer is gone).
  bool Queue(uint8_t type, std::string_view payload);
  // Queue, then Flush.
  bool Send(uint8_t type, std::string_view payload);
  bool Flush();

  // Reads the next frame, waiting for it. A frame whose payload would be
  // longer than `maxPayload` is refused (kTooLarge) without reading it.
  ReadResult Receive(uint8_t* type, std::string* payload, size_t maxPayload);

  // Whether a frame (or its start, or the peer's close) can be read without
  // waiting.
  bool HasInput();

  // Bytes queued but not sent yet (0 right after a send).
  size_t buffered() const { return out_.size(); }
  int fd() const { return fd_; }

 private:
  // Reads until the buffer holds `count` bytes from in_pos_. False at the
  // end of input or on a failed read; *atStart says that nothing of a frame
  // had been read.
  bool Fill(size_t count, bool* atStart);

  int fd_;
  std::string out_;
  std::vector<char> in_;  // bytes read: [in_pos_, in_end_) not taken yet
  size_t in_pos_ = 0;
  size_t in_end_ = 0;
};

// Builds a payload.
class FrameWriter {
 public:
  FrameWriter& Number(uint32_t value);
  FrameWriter& Signed(int64_t value);
  FrameWriter& Text(std::string_view text);
  const std::string& payload() const { return payload_; }
  // Empties the payload, keeping its buffer.
  void Clear() { payload_.clear(); }

 private:
  std::string payload_;
};

// Reads a payload in the order it was built; it views the payload, which
// must outlive it. Every read is checked against
// the payload's end: after a read past it, ok() is false and every value
// read is zero or empty.
class FrameReader {
 public:
  explicit FrameReader(std::string_view payload) : rest_(payload) {}
  uint32_t Number();
  int64_t Signed();
  std::string Text();
  // The same into *text, reusing its buffer.
  void Text(std::string* text);
  bool ok() const { return ok_; }
  // ok() and every byte read.
  bool done() const { return ok_ && rest_.empty(); }

 private:
  bool Take(size_t count, std::string_view* bytes);

  std::string_view rest_;
  bool ok_ = true;
};

}  // namespace platform

#endif
