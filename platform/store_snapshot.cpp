// Key snapshots beside the store; see store_snapshot.h.
//
// Layout (integers little-endian as the machine writes them; the file never
// leaves the machine that wrote it):
//   "TSQSNAP1"                            8 bytes
//   store device, inode                   u64, u64
//   store size, mtime seconds, nanoseconds  i64, i64, i64
//   key row id                            i64
//   hive                                  u32
//   key path                              u32 length, bytes
//   value count                           u32
//   each value: name, data                u32 length, bytes (twice)
//   checksum of everything before it      u64 (FNV-1a)
#include "platform/store_snapshot.h"

#include "platform/store_sql.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform::store_snapshot {
namespace {

constexpr char kMagic[8] = {'T', 'S', 'Q', 'S', 'N', 'A', 'P', '1'};
// A key's values fit far below this; a larger file is not a snapshot.
constexpr size_t kMaxFileSize = 4u << 20;
// The bytes of the header up to and including the key id.
constexpr size_t kIdEnd = sizeof kMagic + 2 * 8 + 3 * 8 + 8;

uint64_t Checksum(const char* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= static_cast<unsigned char>(data[i]);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

struct Identity {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

template <typename T>
void Put(std::string* out, T value) {
  out->append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string* out, std::string_view text) {
  Put(out, static_cast<uint32_t>(text.size()));
  out->append(text);
}

// Reads the file's fields in order; every call fails once one ran short.
class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  template <typename T>
  bool Get(T* value) {
    if (data_.size() - pos_ < sizeof(T)) return false;
    std::memcpy(value, data_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool GetText(std::string* text) {
    uint32_t size = 0;
    if (!Get(&size) || data_.size() - pos_ < size) return false;
    text->assign(data_.data() + pos_, size);
    pos_ += size;
    return true;
  }
  bool AtEnd() const { return pos_ == data_.size(); }

 private:
  std::string_view data_;
  size_t pos_ = 0;
};

// The whole snapshot file, up to kMaxFileSize bytes; false when it is
// missing, unreadable or larger.
bool ReadFile(const std::string& path, std::string* data) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<uint64_t>(st.st_size) <= kMaxFileSize;
  if (ok) {
    // One byte more than the file holds, so that a file grown since the
    // fstat shows as too long instead of being read in part.
    data->resize(static_cast<size_t>(st.st_size) + 1);
    size_t used = 0;
    while (used < data->size()) {
      ssize_t n = read(fd, data->data() + used, data->size() - used);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      used += static_cast<size_t>(n);
    }
    ok = ok && used == static_cast<size_t>(st.st_size);
    data->resize(used);
  }
  close(fd);
  return ok;
}

// The body's checksum matches its last eight bytes.
bool ChecksumHolds(std::string_view file, std::string_view* body) {
  if (file.size() < sizeof kMagic + sizeof(uint64_t)) return false;
  *body = file.substr(0, file.size() - sizeof(uint64_t));
  uint64_t stored = 0;
  std::memcpy(&stored, file.data() + body->size(), sizeof stored);
  return std::memcmp(body->data(), kMagic, sizeof kMagic) == 0 &&
         stored == Checksum(body->data(), body->size());
}

}  // namespace

std::string PathFor(const std::string& storePath) { return storePath + "-snapshot"; }

KeyName NameOf(Hive hive, std::string_view path) {
  KeyName name;
  name.hive = hive;
  // Keys compare without regard to ASCII case and ignore empty components,
  // as the store's own lookup does.
  for (std::string_view part : store_sql::SplitKeyPath(path)) {
    if (!name.path.empty()) name.path += '\\';
    for (char c : part) name.path += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return name;
}

bool Read(const std::string& storePath, const KeyName& name,
          std::vector<Store::NamedValue>* values) {
  std::string file;
  std::string_view body;
  if (!ReadFile(PathFor(storePath), &file) || !ChecksumHolds(file, &body)) return false;
  Reader in(body.substr(sizeof kMagic));
  Identity recorded;
  int64_t keyId = 0;
  uint32_t hive = 0, count = 0;
  std::string path;
  if (!in.Get(&recorded.device) || !in.Get(&recorded.inode) || !in.Get(&recorded.size) ||
      !in.Get(&recorded.seconds) || !in.Get(&recorded.nanoseconds) || !in.Get(&keyId) ||
      !in.Get(&hive) || !in.GetText(&path) || !in.Get(&count)) {
    return false;
  }
  if (hive != static_cast<uint32_t>(name.hive) || path != name.path) return false;
  struct stat store;
  if (stat(storePath.c_str(), &store) != 0 || !(IdentityOf(store) == recorded)) return false;
  std::vector<Store::NamedValue> read;
  // Each value takes at least its two lengths: a count the file cannot hold
  // fails below instead of reserving memory for it.
  read.reserve(std::min<size_t>(count, body.size() / (2 * sizeof(uint32_t))));
  for (uint32_t i = 0; i < count; ++i) {
    Store::NamedValue value;
    if (!in.GetText(&value.name) || !in.GetText(&value.data)) return false;
    read.push_back(std::move(value));
  }
  if (!in.AtEnd()) return false;
  *values = std::move(read);
  return true;
}

int64_t SnapshotKeyId(const std::string& storePath) {
  int fd = open(PathFor(storePath).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return 0;
  char header[kIdEnd];
  ssize_t n = pread(fd, header, sizeof header, 0);
  close(fd);
  if (n != static_cast<ssize_t>(sizeof header) ||
      std::memcmp(header, kMagic, sizeof kMagic) != 0) {
    return 0;
  }
  int64_t keyId = 0;
  std::memcpy(&keyId, header + kIdEnd - sizeof keyId, sizeof keyId);
  return keyId;
}

bool Write(const std::string& storePath, const KeyName& name, int64_t keyId,
           const std::vector<Store::NamedValue>& values) {
  struct stat store;
  if (stat(storePath.c_str(), &store) != 0) return false;
  Identity identity = IdentityOf(store);
  std::string body(kMagic, sizeof kMagic);
  Put(&body, identity.device);
  Put(&body, identity.inode);
  Put(&body, identity.size);
  Put(&body, identity.seconds);
  Put(&body, identity.nanoseconds);
  Put(&body, keyId);
  Put(&body, static_cast<uint32_t>(name.hive));
  PutText(&body, name.path);
  Put(&body, static_cast<uint32_t>(values.size()));
  for (const Store::NamedValue& value : values) {
    PutText(&body, value.name);
    PutText(&body, value.data);
  }
  Put(&body, Checksum(body.data(), body.size()));
  if (body.size() > kMaxFileSize) return false;

  // Written beside the store under a name of its own and renamed into place:
  // a reader sees the old snapshot, none, or the whole new one.
  std::string temporary = PathFor(storePath) + "-XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  // No wider access than the store itself; its owner when the process may
  // give it (a root tool writing a store the web server reads).
  if (fchmod(fd, store.st_mode & 0666) != 0) ok = false;
  if (ok && geteuid() == 0 && fchown(fd, store.st_uid, store.st_gid) != 0) ok = false;
  for (size_t done = 0; ok && done < body.size();) {
    ssize_t n = write(fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (close(fd) != 0) ok = false;
  if (ok && rename(temporary.c_str(), PathFor(storePath).c_str()) != 0) ok = false;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

bool Remove(const std::string& storePath) {
  std::string path = PathFor(storePath);
  if (unlink(path.c_str()) != 0) return errno == ENOENT;
  // The removal must outlast a power failure as surely as the change that
  // follows it, or the old snapshot could come back beside the new values.
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace platform::store_snapshot
