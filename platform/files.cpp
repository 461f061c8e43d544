/*
 * Implements the file helpers on POSIX descriptors. TextReader reads through its own buffer, which
 * Fill refills one read at a time, while Read turns CR LF into LF and ReadLine builds lines from
 * Read. The write helpers share OpenForWriting and WriteAll, differing only in O_APPEND, O_TRUNC
 * or O_EXCL. TempFile and FileReplacement create names with mkostemp(s) and remove them on
 * destruction unless, for FileReplacement, Commit has renamed the file into place. The path
 * helpers only handle strings and never touch the file system.
 */
#include "platform/files.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

TextReader::~TextReader() { Close(); }

bool TextReader::Open(const std::string& path, bool followLinks) {
  Close();
  fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
  if (fd_ < 0) return false;
  struct stat st;
  // fstat checks the file that was actually opened; a folder opens read-only but cannot be read as
  // text.
  if (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode)) {
    Close();
    return false;
  }
  // Bytes buffered from a previous file are dropped so they never appear in this one.
  rawPos_ = rawLen_ = 0;
  eof_ = false;
  return true;
}

void TextReader::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

bool TextReader::Fill() {
  // Keeps a trailing carriage return in front of the new data so that a
  // CR LF pair split across two reads is still seen as one line end.
  size_t keep = rawLen_ - rawPos_;
  if (keep > 0) memmove(raw_, raw_ + rawPos_, keep);
  rawPos_ = 0;
  rawLen_ = keep;
  // At most one successful read per call; a read error counts as the end of the file.
  while (!eof_ && rawLen_ < sizeof raw_) {
    ssize_t got = read(fd_, raw_ + rawLen_, sizeof raw_ - rawLen_);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      eof_ = true;
      break;
    }
    rawLen_ += static_cast<size_t>(got);
    break;
  }
  // True only when bytes beyond the kept ones arrived; a kept CR followed by end of file gives
  // false.
  return rawLen_ > keep;
}

size_t TextReader::Read(char* buffer, size_t size) {
  if (fd_ < 0) return 0;
  size_t count = 0;
  while (count < size) {
    if (rawPos_ >= rawLen_) {
      if (eof_ || !Fill()) break;
      continue;
    }
    // Copy the run up to the next carriage return in one piece.
    const char* from = raw_ + rawPos_;
    size_t available = std::min(rawLen_ - rawPos_, size - count);
    const char* cr = static_cast<const char*>(memchr(from, '\r', available));
    size_t run = cr ? static_cast<size_t>(cr - from) : available;
    memcpy(buffer + count, from, run);
    count += run;
    rawPos_ += run;
    if (!cr) continue;
    // The CR is the last buffered byte, so Fill keeps it at the front and reads on, and the loop
    // meets it again. Example: a buffer ending "ab\r" and a next read of "\ncd" give the caller
    // "ab\ncd".
    if (rawPos_ + 1 >= rawLen_ && !eof_) {
      Fill();  // learn whether a line feed follows
      continue;
    }
    if (rawPos_ + 1 < rawLen_ && raw_[rawPos_ + 1] == '\n') {
      ++rawPos_;  // CR LF is read as LF
      continue;
    }
    buffer[count++] = '\r';  // a lone carriage return stays
    ++rawPos_;
  }
  return count;
}

// A last line without a line feed still returns true; false only when no character was left at
// all.
bool TextReader::ReadLine(std::string* line) {
  line->clear();
  char c;
  bool any = false;
  while (Read(&c, 1) == 1) {
    any = true;
    if (c == '\n') return true;
    line->push_back(c);
  }
  return any;
}

static int OpenForWriting(const std::string& path, int flags, FileAccess access) {
  // O_NOFOLLOW: a symbolic link planted at the path is refused, so the
  // engine never writes through it into another user's file.
  mode_t mode = access == FileAccess::Private ? 0600 : 0644;
  // The mode applies only to a newly created file and is reduced by the umask; an existing file
  // keeps its permissions.
  return open(path.c_str(), flags | O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
}

// write may take fewer bytes than asked, hence the loop; a zero return counts as failure so it
// cannot spin.
static bool WriteAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t put = write(fd, p, left);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    left -= static_cast<size_t>(put);
  }
  return true;
}

bool AppendToFile(const std::string& path, std::string_view text, FileAccess access) {
  int fd = OpenForWriting(path, O_APPEND, access);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  close(fd);
  return ok;
}

bool WriteWholeFile(const std::string& path, std::string_view text, FileAccess access) {
  int fd = OpenForWriting(path, O_TRUNC, access);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  // close can report a write error the file system deferred, so its result counts too.
  if (close(fd) != 0) ok = false;
  return ok;
}

bool CreateExclusive(const std::string& path, std::string_view text, FileAccess access) {
  int fd = OpenForWriting(path, O_EXCL, access);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, text);
  if (close(fd) != 0) ok = false;
  return ok;
}

bool CopyFile(const std::string& from, const std::string& to) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st;
  if (fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(in);
    return false;
  }
  // A file copied onto itself would be emptied before it is read.
  struct stat target;
  if (stat(to.c_str(), &target) == 0 && target.st_dev == st.st_dev &&
      target.st_ino == st.st_ino) {
    close(in);
    return false;
  }
  // A missing target is created as Shared (0644 before the umask).
  int out = OpenForWriting(to, O_TRUNC, FileAccess::Shared);
  if (out < 0) {
    close(in);
    return false;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    ssize_t got = read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // A read error ends the copy as failed; a zero read is the normal end.
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!WriteAll(out, std::string_view(buffer, static_cast<size_t>(got)))) {
      ok = false;
      break;
    }
  }
  close(in);
  if (close(out) != 0) ok = false;
  return ok;
}

bool TempFile::Create(std::string_view folder, std::string_view prefix,
                      std::string_view suffix) {
  Remove();
  std::string pattern = JoinPath(folder.empty() ? std::string_view("/tmp") : folder, prefix);
  pattern.append("XXXXXX");
  pattern.append(suffix);
  // Exclusive creation under a random name: a file or link planted in
  // advance can neither be reused nor followed.
  int fd = mkostemps(pattern.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) return false;
  // Only the name is kept; users open the path themselves.
  close(fd);
  path_ = std::move(pattern);
  return true;
}

void TempFile::Remove() {
  if (path_.empty()) return;
  unlink(path_.c_str());
  // Clearing the path makes later calls, the destructor's included, do nothing.
  path_.clear();
}

FileReplacement::~FileReplacement() {
  if (fd_ >= 0) close(fd_);
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool FileReplacement::Open(const std::string& path) {
  path_ = path;
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  // An existing non-regular destination cannot be replaced by rename, so it is truncated and
  // written directly; an empty temporary_ tells Commit that no rename follows.
  if (exists && !S_ISREG(st.st_mode)) {
    fd_ = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return fd_ >= 0;
  }
  // The temporary sits in the same folder, so the rename in Commit stays on one file system.
  std::string pattern = path + ".XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return false;
  temporary_ = pattern;
  // The new file gets the old one's permissions, or those a newly created
  // file would get.
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so it is set to 0 and restored at once.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd_, mode);
  return true;
}

bool FileReplacement::Write(const char* data, size_t size) {
  if (fd_ < 0 || failed_) return false;
  if (!WriteAll(fd_, std::string_view(data, size))) failed_ = true;
  return !failed_;
}

bool FileReplacement::Commit() {
  if (fd_ < 0) return false;
  bool ok = !failed_;
  // Only the temporary is synced, so its data is on disk before the rename makes it the file at
  // path.
  if (!temporary_.empty() && ok && fsync(fd_) != 0) ok = false;
  if (close(fd_) != 0) ok = false;
  fd_ = -1;
  if (temporary_.empty()) return ok;
  if (ok && rename(temporary_.c_str(), path_.c_str()) != 0) ok = false;
  // On failure temporary_ stays set, so the destructor unlinks it; fd_ is already -1, so a second
  // Commit returns false.
  if (ok) temporary_.clear();  // in place: nothing left to remove
  return ok;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ListDirectory(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  while (dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    names->emplace_back(entry->d_name);
  }
  closedir(dir);
  return true;
}

// Examples: "docs" or "docs/" with "a.txt" give "docs/a.txt"; "" gives "/a.txt".
std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path.push_back('/');
  path.append(name);
  return path;
}

std::string NormalizeSeparators(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Counts depth per component; "." and empty parts (from "//", a leading or a trailing separator)
// are skipped. Example: "a/../../b" goes 1, 0, -1 and returns true, while "a/./../b" never goes
// below 0.
bool ClimbsOut(std::string_view relative) {
  int depth = 0;
  size_t start = 0;
  // "<=" lets the last component, which has no separator after it, be checked too.
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    if (part == "..") {
      if (--depth < 0) return true;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace platform
