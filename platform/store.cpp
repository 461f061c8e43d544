#include "platform/store.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace platform {
namespace {

// Each hive is a key row with a fixed id; every other key hangs below one.
constexpr int64_t kLocalMachineRoot = 1;
constexpr int64_t kCurrentUserRoot = 2;

// SQLite waits this long for a lock before it reports the file busy; on top
// of that a busy statement is retried until kBusyDeadline, so that a crowd of
// writers slows a call down instead of making it fail.
constexpr int kBusyTimeoutMs = 10000;
constexpr auto kBusyDeadline = std::chrono::seconds(60);

// Rowids grow with every insert, so ordering by them is creation order. An
// upsert updates a value's row in place and keeps its seq, hence its place.
constexpr char kSchema[] = R"sql(
CREATE TABLE IF NOT EXISTS keys(
  id INTEGER PRIMARY KEY,
  parent INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  UNIQUE(parent, name));
CREATE INDEX IF NOT EXISTS keys_by_parent ON keys(parent);
CREATE TABLE IF NOT EXISTS vals(
  seq INTEGER PRIMARY KEY,
  key INTEGER NOT NULL,
  name TEXT NOT NULL COLLATE NOCASE,
  data TEXT NOT NULL,
  UNIQUE(key, name));
CREATE INDEX IF NOT EXISTS vals_by_key ON vals(key);
INSERT OR IGNORE INTO keys(id, parent, name) VALUES
  (1, 0, 'HKEY_LOCAL_MACHINE'), (2, 0, 'HKEY_CURRENT_USER');
)sql";

enum StatementId {
  kFindChild,
  kKeyExists,
  kInsertKey,
  kHasChildren,
  kDeleteKeyValues,
  kDeleteKeyRow,
  kSelectValue,
  kValueAt,
  kChildAt,
  kUpsertValue,
  kDeleteValue,
  kBegin,
  kBeginRead,
  kAllValues,
  kCommit,
  kRollback,
  kStatementCount
};

constexpr const char* kSql[kStatementCount] = {
    "SELECT id FROM keys WHERE parent = ?1 AND name = ?2",
    "SELECT 1 FROM keys WHERE id = ?1",
    "INSERT INTO keys(parent, name) VALUES(?1, ?2)",
    "SELECT 1 FROM keys WHERE parent = ?1 LIMIT 1",
    "DELETE FROM vals WHERE key = ?1",
    "DELETE FROM keys WHERE id = ?1",
    "SELECT data FROM vals WHERE key = ?1 AND name = ?2",
    "SELECT name, data FROM vals WHERE key = ?1 ORDER BY seq LIMIT 1 OFFSET ?2",
    "SELECT name FROM keys WHERE parent = ?1 ORDER BY id LIMIT 1 OFFSET ?2",
    "INSERT INTO vals(key, name, data) SELECT ?1, ?2, ?3"
    " WHERE EXISTS (SELECT 1 FROM keys WHERE id = ?1)"
    " ON CONFLICT(key, name) DO UPDATE SET data = excluded.data",
    "DELETE FROM vals WHERE key = ?1 AND name = ?2",
    "BEGIN IMMEDIATE",
    "BEGIN",
    "SELECT name, data FROM vals WHERE key = ?1 ORDER BY seq",
    "COMMIT",
    "ROLLBACK",
};

bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void PauseBeforeRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// Steps a statement, retrying while the file is locked. A statement that runs
// outside a transaction had no effect when it reported busy, so running it
// again is safe; inside a transaction the caller gives up and rolls back.
int StepRetrying(sqlite3* db, sqlite3_stmt* stmt) {
  auto deadline = std::chrono::steady_clock::now() + kBusyDeadline;
  for (;;) {
    int rc = sqlite3_step(stmt);
    if (!IsBusy(rc) || !sqlite3_get_autocommit(db)) return rc;
    if (std::chrono::steady_clock::now() >= deadline) return rc;
    sqlite3_reset(stmt);
    PauseBeforeRetry();
  }
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const unsigned char* text = sqlite3_column_text(stmt, column);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

// Whether `text` and its terminating zero fit a caller's buffer of `size`.
bool FitsBuffer(const std::string& text, size_t size) {
  return text.size() < size;
}

// The non-empty components of a backslash-separated key path.
std::vector<std::string_view> SplitKeyPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    size_t cut = path.find('\\');
    std::string_view part = path.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}

int64_t RootOf(Hive hive) {
  return hive == Hive::CurrentUser ? kCurrentUserRoot : kLocalMachineRoot;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// Prepared statements live as long as the connection that made them.
struct Store::Statements {
  sqlite3_stmt* cached[kStatementCount] = {};
};

namespace {

// One use of a cached statement: binds, steps, and resets it when done so the
// next use starts clean and no read transaction stays open.
class Query {
 public:
  Query(sqlite3* db, sqlite3_stmt** slot, StatementId id) : db_(db) {
    if (!*slot) {
      sqlite3_prepare_v3(db, kSql[id], -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
    }
    stmt_ = *slot;
  }
  ~Query() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  bool Ok() const { return stmt_ != nullptr; }

  Query& Bind(int index, int64_t number) {
    if (stmt_) sqlite3_bind_int64(stmt_, index, number);
    return *this;
  }
  // The text must outlive the query; an empty view binds '' rather than NULL.
  Query& Bind(int index, std::string_view text) {
    if (stmt_) {
      const char* bytes = text.data() ? text.data() : "";
      sqlite3_bind_text64(stmt_, index, bytes, text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    return *this;
  }

  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? StepRetrying(db_, stmt_) : SQLITE_ERROR; }
  bool StepRow() { return Step() == SQLITE_ROW; }
  bool StepDone() { return Step() == SQLITE_DONE; }

  int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const { return ColumnText(stmt_, column); }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// A BEGIN IMMEDIATE transaction: the write lock is taken up front, so reads
// inside see the latest data and the commit cannot lose a race. Rolled back
// unless committed.
class Transaction {
 public:
  Transaction(sqlite3* db, sqlite3_stmt** cache) : db_(db), cache_(cache) {
    Query begin(db_, &cache_[kBegin], kBegin);
    active_ = begin.StepDone();
  }
  ~Transaction() {
    if (!active_) return;
    Query rollback(db_, &cache_[kRollback], kRollback);
    rollback.Step();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Active() const { return active_; }
  bool Commit() {
    if (!active_) return false;
    Query commit(db_, &cache_[kCommit], kCommit);
    if (!commit.StepDone()) return false;
    active_ = false;
    return true;
  }

 private:
  sqlite3* db_;
  sqlite3_stmt** cache_;
  bool active_ = false;
};

bool KeyExists(sqlite3* db, sqlite3_stmt** cache, int64_t id) {
  Query q(db, &cache[kKeyExists], kKeyExists);
  return q.Bind(1, id).StepRow();
}

// Walks `parts` down from `start`; *found is the deepest key reached and
// *depth how many parts were matched.
void WalkKeys(sqlite3* db, sqlite3_stmt** cache, int64_t start,
              const std::vector<std::string_view>& parts, int64_t* found, size_t* depth) {
  int64_t current = start;
  size_t matched = 0;
  for (std::string_view part : parts) {
    Query q(db, &cache[kFindChild], kFindChild);
    if (!q.Bind(1, current).Bind(2, part).StepRow()) break;
    current = q.Int(0);
    ++matched;
  }
  *found = current;
  *depth = matched;
}

// The id of the key at `path`, or 0 when it does not exist.
int64_t FindKey(sqlite3* db, sqlite3_stmt** cache, Hive hive, std::string_view path) {
  int64_t root = RootOf(hive);
  std::vector<std::string_view> parts = SplitKeyPath(path);
  if (parts.empty()) return KeyExists(db, cache, root) ? root : 0;
  int64_t found = 0;
  size_t depth = 0;
  WalkKeys(db, cache, root, parts, &found, &depth);
  return depth == parts.size() ? found : 0;
}

// Switches the file to the WAL journal, which lets readers go on while one
// process writes. The mode is stored in the file, so this is done once, by
// Create(), and not on every open.
bool UseWriteAheadLog(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &stmt, nullptr) != SQLITE_OK) {
    return false;
  }
  bool wal = StepRetrying(db, stmt) == SQLITE_ROW && EqualsIgnoringCase(ColumnText(stmt, 0), "wal");
  sqlite3_finalize(stmt);
  return wal;
}

}  // namespace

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
  if (writable_) {
    // The last writer to close would otherwise remove the -wal and -shm
    // files; kept, they let an account that may read the store but not
    // write its folder still open it.
    int keep = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
    // The last connection to close checkpoints and then cuts the kept -wal
    // file to nothing; otherwise the next process, finding no other
    // connection, would read and checksum every old frame to rebuild the
    // shared index before its first read.
    sqlite3_exec(db, "PRAGMA journal_size_limit=0", nullptr, nullptr, nullptr);
  }
  statements_ = std::make_unique<Statements>();
  return true;
}

bool Store::Ready(bool forWriting) {
  if (path_.empty()) return false;
  if (!db_ && !OpenConnection(SQLITE_OPEN_READWRITE) &&
      !OpenConnection(SQLITE_OPEN_READONLY)) {
    return false;
  }
  return !forWriting || writable_;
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
  int64_t root = RootOf(hive);
  if (!KeyExists(db_, cache, root)) return false;
  std::vector<std::string_view> parts = SplitKeyPath(path);
  int64_t current = 0;
  size_t depth = 0;
  WalkKeys(db_, cache, root, parts, &current, &depth);
  for (size_t i = depth; i < parts.size(); ++i) {
    Query insert(db_, &cache[kInsertKey], kInsertKey);
    if (!insert.Bind(1, current).Bind(2, parts[i]).StepDone()) return false;
    current = sqlite3_last_insert_rowid(db_);
  }
  if (!tx.Commit()) return false;
  key->id = current;
  return true;
}

bool Store::DeleteKey(Hive hive, std::string_view path) {
  if (SplitKeyPath(path).empty()) return false;  // a hive itself stays
  if (!Ready(true)) return false;
  sqlite3_stmt** cache = statements_->cached;
  Transaction tx(db_, cache);
  if (!tx.Active()) return false;
  int64_t id = FindKey(db_, cache, hive, path);
  if (id == 0) return false;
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
  int64_t id = FindKey(db_, cache, hive, path);
  if (id != 0) {
    Query q(db_, &cache[kAllValues], kAllValues);
    q.Bind(1, id);
    while (q.StepRow()) values->push_back({q.Text(0), q.Text(1)});
  }
  Query(db_, &cache[kCommit], kCommit).Step();
  return id != 0;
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
  Query q(db_, &statements_->cached[kUpsertValue], kUpsertValue);
  if (!q.Bind(1, key.id).Bind(2, name).Bind(3, data).StepDone()) return false;
  return sqlite3_changes(db_) > 0;  // none when the key is gone
}

bool Store::DeleteValue(StoreKey key, std::string_view name) {
  if (!key || !Ready(true)) return false;
  Query q(db_, &statements_->cached[kDeleteValue], kDeleteValue);
  if (!q.Bind(1, key.id).Bind(2, name).StepDone()) return false;
  return sqlite3_changes(db_) > 0;
}

bool Store::UpdateValue(StoreKey key, std::string_view name, const Change& change) {
  if (!key || !Ready(true)) return false;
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
