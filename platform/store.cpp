// The Store operations; the SQL they run, and the helpers that run it, are in
// store_sql.cpp.
#include "platform/store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <vector>

#include "platform/store_snapshot.h"
#include "platform/store_sql.h"

namespace platform {

using namespace store_sql;

namespace {

// Whether `text` and its terminating zero fit a caller's buffer of `size`.
bool FitsBuffer(const std::string& text, size_t size) {
  return text.size() < size;
}

// Inside a read or write transaction: every value of the key at `path`, in
// creation order, appended to *values. The key's id, 0 when it is missing;
// *complete is false when a row could not be read.
int64_t ReadKeyValues(sqlite3* db, sqlite3_stmt** cache, Hive hive, std::string_view path,
                      std::vector<Store::NamedValue>* values, bool* complete) {
  *complete = false;
  int64_t id = FindKey(db, cache, hive, path);
  if (id == 0) return 0;
  Query q(db, &cache[kAllValues], kAllValues);
  q.Bind(1, id);
  int rc;
  while ((rc = q.Step()) == SQLITE_ROW) values->push_back({q.Text(0), q.Text(1)});
  *complete = rc == SQLITE_DONE;
  return id;
}

}  // namespace

// Names the key a write changes for as long as the write runs.
class KeyChange {
 public:
  KeyChange(Store* store, int64_t key) : store_(store) { store_->changingKey_ = key; }
  ~KeyChange() { store_->changingKey_ = 0; }
  KeyChange(const KeyChange&) = delete;
  KeyChange& operator=(const KeyChange&) = delete;

 private:
  Store* store_;
};

// Prepared statements live as long as the connection that made them.
struct Store::Statements {
  sqlite3_stmt* cached[kStatementCount] = {};
};

std::string DefaultStorePath() {
  const char* configured = std::getenv("TESSARINE_REGISTRY");
  if (configured && *configured) return configured;
  return "/var/lib/tessarine/registry.db";
}

Store::Store(std::string path) : path_(std::move(path)) {}

Store::~Store() { CloseConnection(); }

void Store::CloseConnection() {
  if (statements_) {
    for (sqlite3_stmt*& stmt : statements_->cached) {
      sqlite3_finalize(stmt);
      stmt = nullptr;
    }
  }
  statements_.reset();
  sqlite3_close_v2(db_);
  db_ = nullptr;
  writable_ = false;
}

// No statement runs here: a plain open happens on every request, and the
// schema and journal mode are properties of the file that Create() set once.
bool Store::OpenConnection(int flags) {
  // A request reads a few rows and ends: SQLite's up-front page cache and
  // lookaside memory would only cost page faults. Settable once, before
  // SQLite starts.
  static const bool configured = [] {
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    sqlite3_config(SQLITE_CONFIG_LOOKASIDE, 0, 0);
    return true;
  }();
  (void)configured;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path_.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  db_ = db;
  writable_ = sqlite3_db_readonly(db, "main") == 0;
  // The -wal file stays between processes: no connection checkpoints when
  // it closes, and with a persistent WAL none removes the file either.
  // Creating, syncing and removing the journal on every request cost more
  // than the request itself; CheckpointWhenLong() keeps the file short.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (writable_) {
    int keep = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
  }
  writeSettingsDone_ = false;
  statements_ = std::make_unique<Statements>();
  return true;
}

bool Store::Ready(bool forWriting) {
  if (path_.empty()) return false;
  if (!db_ && !OpenConnection(SQLITE_OPEN_READWRITE) &&
      !OpenConnection(SQLITE_OPEN_READONLY)) {
    return false;
  }
  if (!forWriting) return true;
  if (!writable_) return false;
  if (!writeSettingsDone_) {
    // Only a connection that writes pays for these statements.
    PrepareForWriting(db_);
    sqlite3_commit_hook(db_, &Store::BeforeCommit, this);
    writeSettingsDone_ = true;
  }
  return true;
}

bool Store::Create() {
  if (path_.empty()) return false;
  if (db_ && !writable_) CloseConnection();
  // An existing file is used as it is, even through a link the administrator
  // made; a new one is never created through a link planted in its place.
  if (!db_ && !OpenConnection(SQLITE_OPEN_READWRITE) &&
      !OpenConnection(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW)) {
    return false;
  }
  if (!writable_) return false;
  if (!UseWriteAheadLog(db_)) return false;
  Transaction tx(db_, statements_->cached);
  if (!tx.Active()) return false;
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  return tx.Commit();
}

bool Store::Readable() {
  return Ready(false) && KeyExists(db_, statements_->cached, RootOf(Hive::LocalMachine));
}

bool Store::OpenKey(Hive hive, std::string_view path, StoreKey* key) {
  key->id = 0;
  if (!Ready(false)) return false;
  key->id = FindKey(db_, statements_->cached, hive, path);
  return key->id != 0;
}

bool Store::CreateKey(Hive hive, std::string_view path, StoreKey* key) {
  key->id = 0;
  if (!Ready(true)) return false;
  sqlite3_stmt** cache = statements_->cached;
  // Most calls find the key already there and need no write lock.
  key->id = FindKey(db_, cache, hive, path);
  if (key->id != 0) return true;

  Transaction tx(db_, cache);
  if (!tx.Active()) return false;
  int64_t id = CreateKeyInTransaction(hive, path);
  if (id == 0 || !tx.Commit()) return false;
  key->id = id;
  return true;
}

// Inside a write transaction: the key at `path`, made with any missing
// parents; 0 on failure.
int64_t Store::CreateKeyInTransaction(Hive hive, std::string_view path) {
  sqlite3_stmt** cache = statements_->cached;
  int64_t root = RootOf(hive);
  if (!KeyExists(db_, cache, root)) return 0;
  std::vector<std::string_view> parts = SplitKeyPath(path);
  int64_t current = 0;
  size_t depth = 0;
  WalkKeys(db_, cache, root, parts, &current, &depth);
  for (size_t i = depth; i < parts.size(); ++i) {
    Query insert(db_, &cache[kInsertKey], kInsertKey);
    if (!insert.Bind(1, current).Bind(2, parts[i]).StepDone()) return 0;
    current = sqlite3_last_insert_rowid(db_);
  }
  return current;
}

bool Store::ReplaceValues(Hive hive, std::string_view path,
                          const std::vector<NamedValue>& values) {
  if (SplitKeyPath(path).empty()) return false;  // a hive holds no values
  if (!Ready(true)) return false;
  sqlite3_stmt** cache = statements_->cached;
  Transaction tx(db_, cache);
  if (!tx.Active()) return false;
  int64_t id = CreateKeyInTransaction(hive, path);
  if (id == 0) return false;
  KeyChange change(this, id);
  {
    Query clear(db_, &cache[kDeleteKeyValues], kDeleteKeyValues);
    if (!clear.Bind(1, id).StepDone()) return false;
  }
  for (const NamedValue& value : values) {
    Query write(db_, &cache[kUpsertValue], kUpsertValue);
    if (!write.Bind(1, id).Bind(2, value.name).Bind(3, value.data).StepDone()) return false;
  }
  return tx.Commit();
}

bool Store::DeleteKey(Hive hive, std::string_view path) {
  if (SplitKeyPath(path).empty()) return false;  // a hive itself stays
  if (!Ready(true)) return false;
  sqlite3_stmt** cache = statements_->cached;
  Transaction tx(db_, cache);
  if (!tx.Active()) return false;
  int64_t id = FindKey(db_, cache, hive, path);
  if (id == 0) return false;
  KeyChange change(this, id);
  {
    Query children(db_, &cache[kHasChildren], kHasChildren);
    if (children.Bind(1, id).Step() != SQLITE_DONE) return false;
  }
  {
    Query values(db_, &cache[kDeleteKeyValues], kDeleteKeyValues);
    if (!values.Bind(1, id).StepDone()) return false;
  }
  {
    Query row(db_, &cache[kDeleteKeyRow], kDeleteKeyRow);
    if (!row.Bind(1, id).StepDone()) return false;
  }
  return tx.Commit();
}

bool Store::QueryValue(StoreKey key, std::string_view name, std::string* data, size_t size) {
  if (!key || !Ready(false)) return false;
  Query q(db_, &statements_->cached[kSelectValue], kSelectValue);
  if (!q.Bind(1, key.id).Bind(2, name).StepRow()) return false;
  std::string text = q.Text(0);
  if (!FitsBuffer(text, size)) return false;
  *data = std::move(text);
  return true;
}

bool Store::EnumValue(StoreKey key, int index, std::string* name, size_t nameSize,
                      std::string* data, size_t dataSize) {
  if (!key || index < 0 || !Ready(false)) return false;
  Query q(db_, &statements_->cached[kValueAt], kValueAt);
  if (!q.Bind(1, key.id).Bind(2, int64_t{index}).StepRow()) return false;
  std::string valueName = q.Text(0);
  std::string valueData = q.Text(1);
  if (!FitsBuffer(valueName, nameSize) || !FitsBuffer(valueData, dataSize)) return false;
  *name = std::move(valueName);
  *data = std::move(valueData);
  return true;
}

bool Store::ReadValues(Hive hive, std::string_view path, std::vector<NamedValue>* values) {
  values->clear();
  if (!Ready(false)) return false;
  sqlite3_stmt** cache = statements_->cached;
  // One read transaction for the key and all its values: one snapshot, and
  // one round of locking instead of one per statement.
  if (Query(db_, &cache[kBeginRead], kBeginRead).Step() != SQLITE_DONE) return false;
  bool complete = false;
  int64_t id = ReadKeyValues(db_, cache, hive, path, values, &complete);
  Query(db_, &cache[kCommit], kCommit).Step();
  return id != 0;
}

bool Store::ReadKeySnapshot(Hive hive, std::string_view path,
                            std::vector<NamedValue>* values) {
  values->clear();
  if (path_.empty()) return false;
  if (store_snapshot::Read(path_, store_snapshot::NameOf(hive, path), values)) return true;
  if (ReadAndSnapshot(hive, path, values)) return true;
  return ReadValues(hive, path, values);
}

// Reads the key under the write lock, so that no writer commits between the
// read and the snapshot, and writes the snapshot. False, with nothing read,
// when the store is not writable, another process holds the lock (this read
// does not wait for it), or the key is missing.
bool Store::ReadAndSnapshot(Hive hive, std::string_view path, std::vector<NamedValue>* values) {
  if (!Ready(true)) return false;
  sqlite3_busy_timeout(db_, 0);
  int begun = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (begun != SQLITE_OK) return false;
  sqlite3_stmt** cache = statements_->cached;
  bool complete = false;
  int64_t id = ReadKeyValues(db_, cache, hive, path, values, &complete);
  bool read = id != 0 && complete;
  // A snapshot that cannot be written costs the next reader the store.
  if (read) store_snapshot::Write(path_, store_snapshot::NameOf(hive, path), id, *values);
  if (!read) values->clear();
  Query(db_, &cache[kRollback], kRollback).Step();
  return read;
}

int Store::BeforeCommit(void* self) {
  Store* store = static_cast<Store*>(self);
  if (store->changingKey_ == 0) return 0;
  if (store_snapshot::SnapshotKeyId(store->path_) != store->changingKey_) return 0;
  return store_snapshot::Remove(store->path_) ? 0 : 1;
}

bool Store::EnumKey(StoreKey key, int index, std::string* name) {
  if (!key || index < 0 || !Ready(false)) return false;
  Query q(db_, &statements_->cached[kChildAt], kChildAt);
  if (!q.Bind(1, key.id).Bind(2, int64_t{index}).StepRow()) return false;
  *name = q.Text(0);
  return true;
}

bool Store::SetValue(StoreKey key, std::string_view name, std::string_view data) {
  if (!key || !Ready(true)) return false;
  KeyChange change(this, key.id);
  Query q(db_, &statements_->cached[kUpsertValue], kUpsertValue);
  if (!q.Bind(1, key.id).Bind(2, name).Bind(3, data).StepDone()) return false;
  return sqlite3_changes(db_) > 0;  // none when the key is gone
}

bool Store::SetValues(StoreKey key, const std::vector<NamedValue>& values) {
  if (!key || !Ready(true)) return false;
  KeyChange change(this, key.id);
  sqlite3_stmt** cache = statements_->cached;
  Transaction tx(db_, cache);
  if (!tx.Active()) return false;
  if (!KeyExists(db_, cache, key.id)) return false;
  for (const NamedValue& value : values) {
    Query write(db_, &cache[kUpsertValue], kUpsertValue);
    if (!write.Bind(1, key.id).Bind(2, value.name).Bind(3, value.data).StepDone()) return false;
  }
  return tx.Commit();
}

bool Store::DeleteValue(StoreKey key, std::string_view name) {
  if (!key || !Ready(true)) return false;
  KeyChange change(this, key.id);
  Query q(db_, &statements_->cached[kDeleteValue], kDeleteValue);
  if (!q.Bind(1, key.id).Bind(2, name).StepDone()) return false;
  return sqlite3_changes(db_) > 0;
}

bool Store::UpdateValue(StoreKey key, std::string_view name, const Change& change) {
  if (!key || !Ready(true)) return false;
  KeyChange changing(this, key.id);
  sqlite3_stmt** cache = statements_->cached;
  Transaction tx(db_, cache);
  if (!tx.Active()) return false;
  if (!KeyExists(db_, cache, key.id)) return false;
  std::optional<std::string> current;
  {
    Query read(db_, &cache[kSelectValue], kSelectValue);
    int rc = read.Bind(1, key.id).Bind(2, name).Step();
    if (rc == SQLITE_ROW) {
      current = read.Text(0);
    } else if (rc != SQLITE_DONE) {
      return false;
    }
  }
  std::optional<std::string> next = change(current);
  if (!next) return false;
  {
    Query write(db_, &cache[kUpsertValue], kUpsertValue);
    if (!write.Bind(1, key.id).Bind(2, name).Bind(3, *next).StepDone()) return false;
  }
  return tx.Commit();
}

bool Store::Checkpoint() {
  if (!Ready(true)) return false;
  return CheckpointNow(db_, "main");
}

Store& ProcessStore() {
  static Store store(DefaultStorePath());
  return store;
}

Hive SplitHive(std::string_view fullPath, std::string_view* rest) {
  struct Prefix {
    std::string_view text;
    Hive hive;
  };
  static constexpr Prefix kPrefixes[] = {
      {"HKEY_LOCAL_MACHINE\\", Hive::LocalMachine},
      {"HKLM\\", Hive::LocalMachine},
      {"HKEY_CURRENT_USER\\", Hive::CurrentUser},
      {"HKCU\\", Hive::CurrentUser},
  };
  for (const Prefix& prefix : kPrefixes) {
    if (fullPath.size() >= prefix.text.size() &&
        EqualsIgnoringCase(fullPath.substr(0, prefix.text.size()), prefix.text)) {
      *rest = fullPath.substr(prefix.text.size());
      return prefix.hive;
    }
  }
  *rest = fullPath;
  return Hive::LocalMachine;
}

}  // namespace platform
