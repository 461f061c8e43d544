// Private to the store (store.cpp, store_sql.cpp, store_snapshot.cpp);
// nothing else includes this header. It holds the SQL layer under
// platform::Store: the schema, the table of statements, a cached-statement
// query helper, write transactions, retries while the file is busy, and
// walking key paths down the key table.
#ifndef TSQ_PLATFORM_STORE_SQL_H
#define TSQ_PLATFORM_STORE_SQL_H

#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store.h"

namespace platform::store_sql {

// SQLite waits this long for a lock before it reports the file busy; on top
// of that a busy statement is retried until kBusyDeadline, so that a crowd of
// writers slows a call down instead of making it fail.
constexpr int kBusyTimeoutMs = 10000;
constexpr auto kBusyDeadline = std::chrono::seconds(60);

// The tables, indexes and hive rows of a store file; safe to run again on an
// existing file.
extern const char kSchema[];

// Every statement the store runs; kSql in store_sql.cpp holds their text in
// this order.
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

// Steps a statement, retrying while the file is locked (see store_sql.cpp).
int StepRetrying(sqlite3* db, sqlite3_stmt* stmt);

std::string ColumnText(sqlite3_stmt* stmt, int column);

// The non-empty components of a backslash-separated key path.
std::vector<std::string_view> SplitKeyPath(std::string_view path);

// The id of the key row that is the hive itself.
int64_t RootOf(Hive hive);

// Compares without regard to ASCII case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// One use of a cached statement: binds, steps, and resets it when done so the
// next use starts clean and no read transaction stays open.
class Query {
 public:
  // Prepares the statement into *slot on first use.
  Query(sqlite3* db, sqlite3_stmt** slot, StatementId id);
  ~Query();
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
  Transaction(sqlite3* db, sqlite3_stmt** cache);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool Active() const { return active_; }
  bool Commit();

 private:
  sqlite3* db_;
  sqlite3_stmt** cache_;
  bool active_ = false;
};

// In the functions below `cache` is the connection's array of
// kStatementCount cached statements.

bool KeyExists(sqlite3* db, sqlite3_stmt** cache, int64_t id);

// Walks `parts` down from `start`; *found is the deepest key reached and
// *depth how many parts were matched.
void WalkKeys(sqlite3* db, sqlite3_stmt** cache, int64_t start,
              const std::vector<std::string_view>& parts, int64_t* found, size_t* depth);

// The id of the key at `path`, or 0 when it does not exist.
int64_t FindKey(sqlite3* db, sqlite3_stmt** cache, Hive hive, std::string_view path);

// Copies the -wal file into the store and cuts it to nothing (TRUNCATE),
// waiting a short while for readers; true when it did.
bool CheckpointNow(sqlite3* db, const char* schema);

// Settings of a connection that is about to write: synchronous NORMAL and
// the checkpoint policy (see store_sql.cpp).
void PrepareForWriting(sqlite3* db);

// Switches the file to the WAL journal (see store_sql.cpp); true when the
// file is in WAL mode afterwards.
bool UseWriteAheadLog(sqlite3* db);

}  // namespace platform::store_sql

#endif
