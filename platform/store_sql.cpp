// The SQL layer under platform::Store; see store_sql.h.
#include "platform/store_sql.h"

#include <thread>

namespace platform::store_sql {
namespace {

// Each hive is a key row with a fixed id; every other key hangs below one.
constexpr int64_t kLocalMachineRoot = 1;
constexpr int64_t kCurrentUserRoot = 2;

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

constexpr int kCheckpointWaitMs = 200;

bool IsBusy(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void PauseBeforeRetry() { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// After a commit that leaves the -wal file longer than kCheckpointFrames:
// copies it into the store and cuts it to nothing, so that the next process
// that opens the store first has no old frames to read. TRUNCATE waits for
// readers of older frames; a short wait is enough (a request reads for a
// millisecond or two), and when it is not, the frames already copied stay
// copied and a later commit tries again.
int CheckpointWhenLong(void*, sqlite3* db, const char* schema, int frames) {
  if (frames >= kCheckpointFrames) CheckpointNow(db, schema);
  return SQLITE_OK;
}

}  // namespace

bool CheckpointNow(sqlite3* db, const char* schema) {
  sqlite3_busy_timeout(db, kCheckpointWaitMs);
  int rc = sqlite3_wal_checkpoint_v2(db, schema, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return rc == SQLITE_OK;
}

// In WAL mode NORMAL syncs at checkpoints only: a commit cannot be torn or
// corrupt the file; a power failure may lose the last commits before it.
void PrepareForWriting(sqlite3* db) {
  sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  sqlite3_wal_hook(db, CheckpointWhenLong, nullptr);
}

// Rowids grow with every insert, so ordering by them is creation order. An
// upsert updates a value's row in place and keeps its seq, hence its place.
const char kSchema[] = R"sql(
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

Query::Query(sqlite3* db, sqlite3_stmt** slot, StatementId id) : db_(db) {
  if (!*slot) {
    sqlite3_prepare_v3(db, kSql[id], -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
  }
  stmt_ = *slot;
}

Query::~Query() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

Transaction::Transaction(sqlite3* db, sqlite3_stmt** cache) : db_(db), cache_(cache) {
  Query begin(db_, &cache_[kBegin], kBegin);
  active_ = begin.StepDone();
}

Transaction::~Transaction() {
  if (!active_) return;
  Query rollback(db_, &cache_[kRollback], kRollback);
  rollback.Step();
}

bool Transaction::Commit() {
  if (!active_) return false;
  Query commit(db_, &cache_[kCommit], kCommit);
  if (!commit.StepDone()) return false;
  active_ = false;
  return true;
}

bool KeyExists(sqlite3* db, sqlite3_stmt** cache, int64_t id) {
  Query q(db, &cache[kKeyExists], kKeyExists);
  return q.Bind(1, id).StepRow();
}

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

}  // namespace platform::store_sql
