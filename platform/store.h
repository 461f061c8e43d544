// The shared key/value store that every Tessarine program uses in place of the
// Windows registry: keys in two hives, each key holding named string values.
//
// The store is one SQLite file, named by the environment variable
// TESSARINE_REGISTRY (default /var/lib/tessarine/registry.db). What callers
// may rely on:
//  - Key paths are written with backslashes relative to a hive, such as
//    "SOFTWARE\\Tessarine\\Config"; empty components are ignored. Key names
//    and value names compare without regard to ASCII case.
//  - Opening a missing key fails. A store file that does not exist, or that
//    cannot be read, behaves as a store without keys.
//  - Values are strings. Setting an existing value replaces its data and keeps
//    its place; enumeration by index (0, 1, 2, ...) yields each value of a key
//    once, in the order the values were created.
//  - A query or enumeration into a buffer of N bytes fails when the text and
//    its terminating zero do not fit in N (the registry's ERROR_MORE_DATA).
//  - A key that has subkeys cannot be deleted; deleting a key deletes its
//    values.
//  - Many processes use the file at once (WAL journal, busy timeout): each
//    value is read or written whole, and a concurrent writer never makes a
//    read or a write fail. UpdateValue is an atomic read-modify-write.
//  - Durability: a write that returned true survives the process and the
//    program's crash; after a power failure the store is intact but may
//    have lost the last writes before it (WAL with synchronous NORMAL).
//    The -wal file is kept between processes and checkpointed into the
//    store, and cut to nothing, once it holds more than
//    kCheckpointFrames pages.
#ifndef TSQ_PLATFORM_STORE_H
#define TSQ_PLATFORM_STORE_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace platform {

enum class Hive { LocalMachine, CurrentUser };

// A handle to an open key; valid while the Store that gave it lives and the
// key is not deleted.
struct StoreKey {
  int64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

// Pages the -wal file may hold before the write that passes this number
// checkpoints it. Every process that is the first to open the store reads the
// whole -wal file, so it is kept short.
constexpr int kCheckpointFrames = 16;

// The path of the process's store file.
std::string DefaultStorePath();

class Store {
 public:
  // Does not touch the file; the first call opens it.
  explicit Store(std::string path);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const std::string& Path() const { return path_; }
  // Closes the connection now; the next call opens it again, and open key
  // handles stay valid. A plug-in that opens the same file with its own
  // copy of SQLite must not run while this process holds a connection: the
  // system's file locks belong to the process, and closing either copy's
  // file would drop the other's locks.
  void Disconnect() { CloseConnection(); }

  // Creates the file (and its folder's missing parent folders are not
  // created) with its tables and the WAL journal. True when the store is
  // ready for writing afterwards; an existing store is kept as it is.
  bool Create();

  // True when the file opens and reads as a store (its hives are there).
  // Tells a store that cannot be read from one that lacks a key, which the
  // other calls both answer with false.
  bool Readable();

  bool OpenKey(Hive hive, std::string_view path, StoreKey* key);
  // Opens the key, creating it and any missing parent keys.
  bool CreateKey(Hive hive, std::string_view path, StoreKey* key);
  bool DeleteKey(Hive hive, std::string_view path);

  // The value's text when it exists and fits `size` bytes with its zero.
  bool QueryValue(StoreKey key, std::string_view name, std::string* data,
                  size_t size = SIZE_MAX);
  bool EnumValue(StoreKey key, int index, std::string* name, size_t nameSize,
                 std::string* data, size_t dataSize);
  // Every value of the key at `path`, in creation order, read at once.
  // False when the key is missing.
  struct NamedValue {
    std::string name;
    std::string data;
  };
  bool ReadValues(Hive hive, std::string_view path, std::vector<NamedValue>* values);
  // The same values, read from the key's snapshot beside the store when it
  // is current (no SQLite at all: a few system calls); otherwise from the
  // store, leaving a fresh snapshot for the next reader when the store is
  // writable and not busy. One key per store has a snapshot: the one read
  // this way (store_snapshot.h tells how it is kept in step).
  bool ReadKeySnapshot(Hive hive, std::string_view path, std::vector<NamedValue>* values);
  // Makes the key at `path` (and any missing parent keys) hold exactly
  // `values`, in their order, in one transaction: values of the key that are
  // not among them are removed. A name given twice keeps its first place and
  // the later text. False (nothing changed) when the store cannot be written.
  bool ReplaceValues(Hive hive, std::string_view path, const std::vector<NamedValue>& values);
  // Direct subkeys by index, in creation order.
  bool EnumKey(StoreKey key, int index, std::string* name);
  bool SetValue(StoreKey key, std::string_view name, std::string_view data);
  bool DeleteValue(StoreKey key, std::string_view name);
  // Sets every value in one transaction: all of them are stored, or none.
  bool SetValues(StoreKey key, const std::vector<NamedValue>& values);

  // Atomic read-modify-write of one value: `change` sees the current text
  // (nullopt when the value is missing) and returns the new text, or nullopt
  // to leave the value as it is. No other process changes the value between
  // the read and the write. False when the store cannot be written or
  // `change` declined.
  using Change = std::function<std::optional<std::string>(
      const std::optional<std::string>& current)>;
  bool UpdateValue(StoreKey key, std::string_view name, const Change& change);

  // Copies the -wal file into the store and cuts it to nothing, waiting a
  // moment for readers of older pages. For tools after a change made by
  // hand; requests leave this to the size limit. False when the connection
  // cannot write or readers kept the file busy (nothing is lost either way).
  bool Checkpoint();

 private:
  struct Statements;  // prepared statements, made on first use

  bool Ready(bool forWriting);
  bool ReadAndSnapshot(Hive hive, std::string_view path, std::vector<NamedValue>* values);
  // Runs before every commit on this connection, holding the write lock:
  // removes the key snapshot when the transaction changes its key. A
  // snapshot that cannot be removed turns the commit into a rollback.
  static int BeforeCommit(void* store);
  int64_t CreateKeyInTransaction(Hive hive, std::string_view path);
  bool OpenConnection(int flags);
  void CloseConnection();
  std::string path_;
  sqlite3* db_ = nullptr;
  bool writable_ = false;  // db_ accepts writes
  bool writeSettingsDone_ = false;  // PrepareForWriting ran on db_
  std::unique_ptr<Statements> statements_;
  // The key the write under way changes (each write changes one), for
  // BeforeCommit; 0 between writes.
  int64_t changingKey_ = 0;
  friend class KeyChange;
};

// The store of this process, at DefaultStorePath(), opened on first use.
Store& ProcessStore();

// Splits "HKEY_LOCAL_MACHINE\\SOFTWARE\\X" style names: a leading
// HKEY_LOCAL_MACHINE\ or HKLM\ selects LocalMachine, HKEY_CURRENT_USER\ or
// HKCU\ selects CurrentUser, anything else is a LocalMachine path. `rest`
// receives the path below the hive.
Hive SplitHive(std::string_view fullPath, std::string_view* rest);

}  // namespace platform

#endif
