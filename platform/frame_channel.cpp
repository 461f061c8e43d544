/*
 * Implements the framed channel and the payload codec. Queue appends a length, a type and a
 * payload to out_, and Flush sends out_ until it is empty. Receive uses Fill to gather first the
 * 4-byte length and then the whole frame into in_, checking the length before the buffer grows.
 * Bytes of following frames stay buffered for the next call. FrameWriter and FrameReader encode
 * payload items with the same little-endian helpers.
 */
#include "platform/frame_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

namespace {

// Writes the low `bytes` bytes lowest first; 0x0102 with 4 bytes gives 02 01 00 00.
void PutLittle(std::string* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Walks from the last byte down, so the first byte ends lowest, which reverses PutLittle.
uint64_t GetLittle(std::string_view bytes) {
  uint64_t value = 0;
  for (size_t i = bytes.size(); i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

constexpr size_t kLengthSize = 4;
constexpr size_t kReadSize = 64 * 1024;

}  // namespace

FrameChannel::~FrameChannel() {
  if (fd_ >= 0) close(fd_);
}

bool FrameChannel::Queue(uint8_t type, std::string_view payload) {
  // The length counts the type byte, so an empty payload is sent as length 1.
  PutLittle(&out_, payload.size() + 1, kLengthSize);
  out_.push_back(static_cast<char>(type));
  out_.append(payload);
  // Small frames collect until out_ reaches kFlushSize and then leave together.
  return out_.size() < kFlushSize || Flush();
}

bool FrameChannel::Send(uint8_t type, std::string_view payload) {
  return Queue(type, payload) && Flush();
}

bool FrameChannel::Flush() {
  size_t sent = 0;
  while (sent < out_.size()) {
    // MSG_NOSIGNAL: a peer that is gone fails the write instead of ending
    // this process with SIGPIPE.
    ssize_t n = send(fd_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Unsent bytes are dropped on failure too, so buffered() reads 0 afterwards.
      out_.clear();
      return false;
    }
    sent += static_cast<size_t>(n);
  }
  out_.clear();
  return true;
}

bool FrameChannel::Fill(size_t count, bool* atStart) {
  *atStart = in_end_ == in_pos_;
  // An emptied buffer restarts at the front instead of creeping toward its end.
  if (in_pos_ == in_end_) in_pos_ = in_end_ = 0;
  if (in_.empty()) in_.resize(kReadSize);
  while (in_end_ - in_pos_ < count) {
    // Room for the whole frame after in_pos_: move what is left to the
    // front, and grow the buffer only for a frame larger than it.
    if (in_.size() - in_pos_ < count) {
      std::memmove(in_.data(), in_.data() + in_pos_, in_end_ - in_pos_);
      in_end_ -= in_pos_;
      in_pos_ = 0;
      // Example: a 100000-byte frame in a 65536-byte buffer moves the rest to the front and grows
      // the buffer to 100000.
      if (in_.size() < count) in_.resize(count);
    }
    ssize_t n = read(fd_, in_.data() + in_end_, in_.size() - in_end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in_end_ += static_cast<size_t>(n);
    *atStart = false;
  }
  return true;
}

FrameChannel::ReadResult FrameChannel::Receive(uint8_t* type, std::string* payload,
                                               size_t maxPayload) {
  bool atStart = false;
  if (!Fill(kLengthSize, &atStart)) return atStart ? ReadResult::kClosed : ReadResult::kBroken;
  uint64_t length = GetLittle(std::string_view(in_.data() + in_pos_, kLengthSize));
  // The length is checked before anything is allocated for it, so a wrong
  // or hostile length cannot make this process reserve gigabytes.
  if (length == 0 || length - 1 > maxPayload) return ReadResult::kTooLarge;
  // Fill counts from in_pos_, so this waits for the 4 length bytes plus the L bytes they announce.
  if (!Fill(kLengthSize + length, &atStart)) return ReadResult::kBroken;
  *type = static_cast<uint8_t>(in_[in_pos_ + kLengthSize]);
  payload->assign(in_.data() + in_pos_ + kLengthSize + 1, length - 1);
  in_pos_ += kLengthSize + length;
  return ReadResult::kFrame;
}

bool FrameChannel::HasInput() {
  if (in_pos_ < in_end_) return true;
  // A zero timeout only asks; a closed peer also shows as readable.
  pollfd p{fd_, POLLIN, 0};
  int n;
  do {
    n = poll(&p, 1, 0);
  } while (n < 0 && errno == EINTR);
  return n > 0;
}

FrameWriter& FrameWriter::Number(uint32_t value) {
  PutLittle(&payload_, value, 4);
  return *this;
}

FrameWriter& FrameWriter::Signed(int64_t value) {
  PutLittle(&payload_, static_cast<uint64_t>(value), 8);
  return *this;
}

FrameWriter& FrameWriter::Text(std::string_view text) {
  Number(static_cast<uint32_t>(text.size()));
  payload_.append(text);
  return *this;
}

bool FrameReader::Take(size_t count, std::string_view* bytes) {
  // After one failed read every later one fails, even one that would fit, so reading never resumes
  // at a misaligned place.
  if (!ok_ || rest_.size() < count) {
    ok_ = false;
    *bytes = {};
    return false;
  }
  *bytes = rest_.substr(0, count);
  rest_.remove_prefix(count);
  return true;
}

uint32_t FrameReader::Number() {
  std::string_view bytes;
  return Take(4, &bytes) ? static_cast<uint32_t>(GetLittle(bytes)) : 0;
}

int64_t FrameReader::Signed() {
  std::string_view bytes;
  return Take(8, &bytes) ? static_cast<int64_t>(GetLittle(bytes)) : 0;
}

std::string FrameReader::Text() {
  std::string text;
  Text(&text);
  return text;
}

void FrameReader::Text(std::string* text) {
  uint32_t length = Number();
  std::string_view bytes;
  if (Take(length, &bytes))
    text->assign(bytes);
  else
    text->clear();
}

}  // namespace platform
