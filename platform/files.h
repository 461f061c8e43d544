// Files and folders as the engine and its tools use them.
//
// Reading is text-mode: every carriage return directly followed by a line
// feed is read as one line feed (also when the pair straddles two reads); a
// lone carriage return is kept. Appending opens, writes and closes for each
// call with O_APPEND, so concurrent processes appending whole lines never
// interleave inside a line. Files the engine creates are never reached
// through a symbolic link planted in their place (O_NOFOLLOW), so another
// local user cannot redirect them; CreateExclusive also refuses a regular
// file put there in advance.
#ifndef TSQ_PLATFORM_FILES_H
#define TSQ_PLATFORM_FILES_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A file opened for text-mode reading.
class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // With `followLinks` false a symbolic link at `path` is refused, so a
  // file the engine created itself cannot be swapped for a link to another.
  bool Open(const std::string& path, bool followLinks = true);
  bool IsOpen() const { return fd_ >= 0; }
  // Reads up to `size` characters after text-mode translation; returns the
  // count, 0 at the end of the file or on an error.
  size_t Read(char* buffer, size_t size);
  // Reads one line without its line feed; false at the end of the file.
  bool ReadLine(std::string* line);
  void Close();

 private:
  bool Fill();
  int fd_ = -1;
  char raw_[16384];
  size_t rawPos_ = 0;
  size_t rawLen_ = 0;
  bool eof_ = false;
};

// How a file created by AppendToFile or WriteNewFile is shared.
enum class FileAccess { Shared, Private };  // 0644 or 0600

// Appends `text` with one write, creating the file when missing. False when
// the file cannot be opened (missing folder, no rights, a link in its place).
bool AppendToFile(const std::string& path, std::string_view text,
                  FileAccess access = FileAccess::Shared);

// Creates or truncates `path` and writes `text`.
bool WriteWholeFile(const std::string& path, std::string_view text,
                    FileAccess access = FileAccess::Shared);

// Creates `path`, which must not exist yet (O_EXCL), and writes `text`.
// False when something, a file or a link, is already there.
bool CreateExclusive(const std::string& path, std::string_view text,
                     FileAccess access = FileAccess::Shared);

// Copies the file `from` to `to`, replacing what `to` held (a symbolic link
// at `to` is refused). False when either cannot be opened, when both name the
// same file, or when the copy fails.
bool CopyFile(const std::string& from, const std::string& to);

// A temporary file of this process: created empty and exclusively (mkstemps,
// mode 0600) with an unpredictable name in a folder, removed when the object
// goes, so it is gone on every way out of the code that made it. Nobody else
// can guess its name in advance or plant a file or a link in its place.
class TempFile {
 public:
  TempFile() = default;
  ~TempFile() { Remove(); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Makes FOLDER/PREFIXxxxxxxxSUFFIX; an empty folder means the system's
  // temporary folder (/tmp). False when it cannot be created.
  bool Create(std::string_view folder, std::string_view prefix, std::string_view suffix);
  const std::string& path() const { return path_; }
  // Removes the file now (once).
  void Remove();

 private:
  std::string path_;
};

// A file written whole under a temporary name beside `path` and renamed into
// place by Commit, so that the old file (which may be the source being read)
// stays intact until the new one is complete, and a failed write leaves it
// as it was. A destination that exists and is no regular file (a device such
// as /dev/null) is written in place instead.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();  // removes a temporary file that was not committed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // False when the file cannot be created (no folder, no rights).
  bool Open(const std::string& path);
  bool Write(const char* data, size_t size);
  // Puts the file in place; false when any write, the sync or the rename
  // failed (the temporary file is then removed).
  bool Commit();

 private:
  std::string path_;
  std::string temporary_;  // empty when writing in place
  int fd_ = -1;
  bool failed_ = false;
};

bool RemoveFile(const std::string& path);   // false when it did not exist
bool FileExists(const std::string& path);   // any kind of file or folder
bool IsDirectory(const std::string& path);

// Names in a folder, without "." and "..", in the order the system gives;
// false when the folder cannot be read.
bool ListDirectory(const std::string& path, std::vector<std::string>* names);

// Joins a folder and a name with "/" unless the folder already ends with a
// separator ("/" or "\"). An empty folder gives "/" + name.
std::string JoinPath(std::string_view folder, std::string_view name);

// Turns every "\" of a name given by a template or the query into "/".
std::string NormalizeSeparators(std::string_view name);

// True when `relative`, read with "/" and "\" as separators, has a ".."
// component that climbs above its starting folder.
bool ClimbsOut(std::string_view relative);

}  // namespace platform

#endif
