// The ODBC driver manager (unixODBC), reached through the ODBC 2.x call
// level interface.
//
// The driver manager is loaded with dlopen (libodbc.so.2) on the first call
// of Load, never at start-up, so a request without a database macro does not
// pay for it. Every other call needs a successful Load first. Results are the
// ODBC return codes: kSuccess, kSuccessWithInfo, kNoData, kError (and the
// driver manager's other negative codes). Handles are opaque.
//
// Column values are read after a fetch with the Get* calls, piece by piece,
// so a value of any length is read whole (up to the caller's limit) and a
// NULL value is told apart from an empty one.
#ifndef TSQ_PLATFORM_ODBC_H
#define TSQ_PLATFORM_ODBC_H

#include <cstddef>
#include <string>
#include <vector>

namespace platform::odbc {

using Handle = void*;

constexpr int kSuccess = 0;
constexpr int kSuccessWithInfo = 1;
constexpr int kNoData = 100;
constexpr int kError = -1;

inline bool Failed(int result) { return result < 0; }

// Loads the driver manager once; false, with *error set, when it cannot be
// loaded or lacks a function this layer needs.
bool Load(std::string* error);

int AllocEnv(Handle* env);
int AllocConnect(Handle env, Handle* connection);
// The catalog (database) the connection should use (SQL_CURRENT_QUALIFIER).
int SetCurrentQualifier(Handle connection, const std::string& catalog);
int Connect(Handle connection, const std::string& dataSource, const std::string& user,
            const std::string& password);
int AllocStmt(Handle connection, Handle* statement);
int ExecDirect(Handle statement, const std::string& sql);
int Prepare(Handle statement, const std::string& sql);
int Execute(Handle statement);
// The SQL data type code of a result column (from 1).
int DescribeColumnType(Handle statement, int column, int* sqlType);
int Fetch(Handle statement);
// Frees a statement handle (SQL_DROP).
int FreeStmt(Handle statement);
int Disconnect(Handle connection);
int FreeConnect(Handle connection);
int FreeEnv(Handle env);

// The messages SQLError gives for these handles (any may be null), in order,
// until it has no more.
std::vector<std::string> Errors(Handle env, Handle connection, Handle statement);

// Column values of the current row. Each returns an ODBC code; *isNull is
// set for a NULL value (the value is then empty or zero).
struct Date { int year, month, day; };
struct Time { int hour, minute, second; };
struct Timestamp { int year, month, day, hour, minute, second; };

int GetInteger(Handle statement, int column, long long* value, bool* isNull);
int GetReal(Handle statement, int column, float* value, bool* isNull);
int GetDate(Handle statement, int column, Date* value, bool* isNull);
int GetTime(Handle statement, int column, Time* value, bool* isNull);
int GetTimestamp(Handle statement, int column, Timestamp* value, bool* isNull);
// The value as the driver's narrow text, read in pieces. A value longer than
// `limit` bytes is cut there and *cut is set.
int GetText(Handle statement, int column, size_t limit, std::string* value, bool* isNull,
            bool* cut);
// The value as wide text, converted to UTF-8; otherwise as GetText.
int GetWideText(Handle statement, int column, size_t limit, std::string* value, bool* isNull,
                bool* cut);

// SQL data type codes the executor sorts columns by.
namespace type {
constexpr int kChar = 1, kNumeric = 2, kDecimal = 3, kInteger = 4, kSmallInt = 5, kFloat = 6,
              kReal = 7, kDouble = 8, kDate = 9, kTime = 10, kTimestamp = 11, kVarChar = 12,
              kTypeDate = 91, kTypeTime = 92, kTypeTimestamp = 93, kLongVarChar = -1,
              kBinary = -2, kVarBinary = -3, kLongVarBinary = -4, kBigInt = -5, kTinyInt = -6,
              kBit = -7, kWChar = -8, kWVarChar = -9, kWLongVarChar = -10;
}  // namespace type

}  // namespace platform::odbc

#endif
