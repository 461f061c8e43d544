/*
 * Wraps the unixODBC driver manager's 2.x calls behind opaque handles, reaching every function
 * through pointers that dlsym resolves during Load. Load fills a local Api and copies it into gApi
 * only when all sixteen symbols are found, so a true gLoaded means every pointer is set. The thin
 * wrappers return ODBC codes unchanged. Column readers use SQLGetData: fixed-size types take one
 * call through GetFixed, and text is read in 8192-byte pieces through ReadPieces, with wide text
 * decoded from UTF-16 to UTF-8 afterwards.
 */
#include "platform/odbc.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>

#include <cstring>

namespace platform::odbc {

namespace {

// The driver manager's functions, looked up once by name.
struct Api {
  decltype(&::SQLAllocEnv) AllocEnv;
  decltype(&::SQLAllocConnect) AllocConnect;
  decltype(&::SQLSetConnectOption) SetConnectOption;
  decltype(&::SQLConnect) Connect;
  decltype(&::SQLAllocStmt) AllocStmt;
  decltype(&::SQLExecDirect) ExecDirect;
  decltype(&::SQLPrepare) Prepare;
  decltype(&::SQLExecute) Execute;
  decltype(&::SQLDescribeCol) DescribeCol;
  decltype(&::SQLFetch) Fetch;
  decltype(&::SQLGetData) GetData;
  decltype(&::SQLError) Error;
  decltype(&::SQLFreeStmt) FreeStmt;
  decltype(&::SQLDisconnect) Disconnect;
  decltype(&::SQLFreeConnect) FreeConnect;
  decltype(&::SQLFreeEnv) FreeEnv;
};

// Stays zero until Load succeeds; the wrappers call through these pointers without checking them,
// which is why every call needs a successful Load first.
Api gApi;
// Makes a repeated Load return true at once; a failed Load leaves it false, so a later call tries
// again.
bool gLoaded = false;

// Stores the symbol cast to the slot's pointer type; a missing name sets *error to name that
// function, and Load's && chain stops at the first miss.
template <typename F>
bool Find(void* library, const char* name, F* slot, std::string* error) {
  void* symbol = dlsym(library, name);
  if (!symbol) {
    *error = std::string("the driver manager has no ") + name;
    return false;
  }
  *slot = reinterpret_cast<F>(symbol);
  return true;
}

// Reads a value with SQLGetData in pieces of `piece` bytes of type `cType`
// into `raw`. `terminator` is the size of the terminating zero the driver
// writes after each piece (1 for narrow, 2 for wide text).
int ReadPieces(Handle statement, int column, SQLSMALLINT cType, size_t terminator,
               size_t limit, std::string* raw, bool* isNull, bool* cut) {
  raw->clear();
  *isNull = false;
  *cut = false;
  char buffer[8192];
  // The driver needs terminator bytes for its trailing zero, so a full piece carries 8191 data
  // bytes for narrow text and 8190 when the terminator is 2.
  const size_t room = sizeof buffer - terminator;
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN r = gApi.GetData(statement, static_cast<SQLUSMALLINT>(column), cType, buffer,
                               sizeof buffer, &indicator);
    if (r == SQL_NO_DATA) return kSuccess;  // the previous piece was the last
    // Any error code goes back to the caller, and raw keeps whatever pieces were already appended.
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO) return r;
    if (indicator == SQL_NULL_DATA) {
      *isNull = true;
      return kSuccess;
    }
    // A known length that fits means this was the last piece; otherwise the
    // buffer is full (SQL_NO_TOTAL or a larger length) and more follows.
    bool last = indicator != SQL_NO_TOTAL && static_cast<size_t>(indicator) <= room;
    // Narrow example: a 20000-byte value gives indicator 20000, then 11809, each larger than 8191,
    // so 8191 bytes are taken twice; the third call reports 3618, which fits, so those 3618 bytes
    // end the value.
    size_t got = last ? static_cast<size_t>(indicator) : room;
    // The limit cuts inside a piece: with limit 10000, the second piece appends only 10000 - 8191
    // = 1809 bytes, sets *cut, and leaves the rest of the value unread.
    if (raw->size() + got > limit) {
      raw->append(buffer, limit - raw->size());
      *cut = true;
      return kSuccess;
    }
    raw->append(buffer, got);
    // Stops after a piece known to be the last, or one the driver returned without a truncation
    // warning; otherwise the next SQLGetData call continues the same value.
    if (last || r == SQL_SUCCESS) return kSuccess;
  }
}

// Encodes one code point in one to four bytes chosen by its range; for example U+00E9 gives 0xC3
// 0xA9.
void AppendUtf8(std::string* out, unsigned long code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (code >> 6)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (code >> 12)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (code >> 18)));
    out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// unixODBC's wide characters are UTF-16 code units. A lone surrogate becomes
// U+FFFD.
std::string Utf16ToUtf8(const std::string& raw) {
  std::string out;
  // Integer division ignores an odd trailing byte.
  size_t count = raw.size() / sizeof(SQLWCHAR);
  const char* bytes = raw.data();
  auto unit = [&](size_t i) {
    SQLWCHAR u;
    // memcpy reads each unit without assuming the string's bytes are aligned for SQLWCHAR.
    std::memcpy(&u, bytes + i * sizeof u, sizeof u);
    return static_cast<unsigned long>(u);
  };
  for (size_t i = 0; i < count; ++i) {
    unsigned long u = unit(i);
    // A high unit followed by a low unit forms one code point: 0xD83D, 0xDE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600, which becomes four UTF-8 bytes.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 &&
        unit(i + 1) < 0xE000) {
      AppendUtf8(&out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      AppendUtf8(&out, 0xFFFD);
    } else {
      AppendUtf8(&out, u);
    }
  }
  return out;
}

// Makes one SQLGetData call into a buffer exactly the size of the C type. *isNull is true only
// when the call did not fail and the driver reported NULL, so a failure never reads as NULL.
template <typename T>
int GetFixed(Handle statement, int column, SQLSMALLINT cType, T* value, bool* isNull) {
  SQLLEN indicator = 0;
  SQLRETURN r = gApi.GetData(statement, static_cast<SQLUSMALLINT>(column), cType, value,
                             sizeof *value, &indicator);
  *isNull = r >= 0 && indicator == SQL_NULL_DATA;
  return r;
}

}  // namespace

bool Load(std::string* error) {
  if (gLoaded) return true;
  // RTLD_NOW binds all of the library's symbols during dlopen, so an unresolvable dependency fails
  // here; RTLD_LOCAL keeps those symbols out of the global lookup scope.
  void* library = dlopen("libodbc.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    *error = why ? why : "libodbc.so.2 cannot be loaded";
    return false;
  }
  // Filling a local copy leaves gApi untouched when any lookup fails, and dlclose then releases
  // the library.
  Api api{};
  bool found = Find(library, "SQLAllocEnv", &api.AllocEnv, error) &&
               Find(library, "SQLAllocConnect", &api.AllocConnect, error) &&
               Find(library, "SQLSetConnectOption", &api.SetConnectOption, error) &&
               Find(library, "SQLConnect", &api.Connect, error) &&
               Find(library, "SQLAllocStmt", &api.AllocStmt, error) &&
               Find(library, "SQLExecDirect", &api.ExecDirect, error) &&
               Find(library, "SQLPrepare", &api.Prepare, error) &&
               Find(library, "SQLExecute", &api.Execute, error) &&
               Find(library, "SQLDescribeCol", &api.DescribeCol, error) &&
               Find(library, "SQLFetch", &api.Fetch, error) &&
               Find(library, "SQLGetData", &api.GetData, error) &&
               Find(library, "SQLError", &api.Error, error) &&
               Find(library, "SQLFreeStmt", &api.FreeStmt, error) &&
               Find(library, "SQLDisconnect", &api.Disconnect, error) &&
               Find(library, "SQLFreeConnect", &api.FreeConnect, error) &&
               Find(library, "SQLFreeEnv", &api.FreeEnv, error);
  if (!found) {
    dlclose(library);
    return false;
  }
  // The library stays loaded for the rest of the process: its handles may
  // be in use until the end of the request.
  gApi = api;
  gLoaded = true;
  return true;
}

int AllocEnv(Handle* env) {
  SQLHENV h = SQL_NULL_HENV;
  // h starts as the null handle, so *env stays null unless the driver manager wrote a handle.
  int r = gApi.AllocEnv(&h);
  *env = h;
  return r;
}

int AllocConnect(Handle env, Handle* connection) {
  SQLHDBC h = SQL_NULL_HDBC;
  int r = gApi.AllocConnect(env, &h);
  *connection = h;
  return r;
}

int SetCurrentQualifier(Handle connection, const std::string& catalog) {
  // The catalog's character pointer itself is passed as the option value, so the string must
  // outlive the call.
  return gApi.SetConnectOption(connection, SQL_CURRENT_QUALIFIER,
                               reinterpret_cast<SQLULEN>(catalog.c_str()));
}

int Connect(Handle connection, const std::string& dataSource, const std::string& user,
            const std::string& password) {
  // Adapts a const string to the non-const SQLCHAR pointer that the C signature declares.
  auto text = [](const std::string& s) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
  };
  // The data source name goes zero-terminated (SQL_NTS), while user and password go with explicit
  // byte lengths.
  return gApi.Connect(connection, text(dataSource), SQL_NTS, text(user),
                      static_cast<SQLSMALLINT>(user.size()), text(password),
                      static_cast<SQLSMALLINT>(password.size()));
}

int AllocStmt(Handle connection, Handle* statement) {
  SQLHSTMT h = SQL_NULL_HSTMT;
  int r = gApi.AllocStmt(connection, &h);
  *statement = h;
  return r;
}

int ExecDirect(Handle statement, const std::string& sql) {
  return gApi.ExecDirect(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                         SQL_NTS);
}

int Prepare(Handle statement, const std::string& sql) {
  return gApi.Prepare(statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())),
                      SQL_NTS);
}

int Execute(Handle statement) { return gApi.Execute(statement); }

int DescribeColumnType(Handle statement, int column, int* sqlType) {
  // Name, size, decimals and nullability are filled in and then discarded; only the type code is
  // returned.
  SQLCHAR name[256];
  SQLSMALLINT nameLength = 0, dataType = 0, decimals = 0, nullable = 0;
  SQLULEN size = 0;
  int r = gApi.DescribeCol(statement, static_cast<SQLUSMALLINT>(column), name, sizeof name,
                           &nameLength, &dataType, &size, &decimals, &nullable);
  *sqlType = dataType;
  return r;
}

int Fetch(Handle statement) { return gApi.Fetch(statement); }
// SQL_DROP frees the handle itself, so the statement handle must not be used afterwards.
int FreeStmt(Handle statement) { return gApi.FreeStmt(statement, SQL_DROP); }
int Disconnect(Handle connection) { return gApi.Disconnect(connection); }
int FreeConnect(Handle connection) { return gApi.FreeConnect(connection); }
int FreeEnv(Handle env) { return gApi.FreeEnv(env); }

std::vector<std::string> Errors(Handle env, Handle connection, Handle statement) {
  std::vector<std::string> messages;
  // SQLError hands out each diagnostic once; the bound only guards against a
  // driver that never says it has no more.
  for (int i = 0; i < 64; ++i) {
    // state takes the five-character SQLSTATE plus its zero; only the message text is kept.
    SQLCHAR state[6] = {0};
    SQLINTEGER nativeError = 0;
    SQLCHAR message[256] = {0};
    SQLSMALLINT length = 0;
    SQLRETURN r = gApi.Error(env, connection, statement, state, &nativeError, message,
                             sizeof message, &length);
    if (r != SQL_SUCCESS && r != SQL_SUCCESS_WITH_INFO) break;
    // The zeroed buffer keeps a terminator in place even when the driver writes nothing.
    messages.emplace_back(reinterpret_cast<char*>(message));
  }
  return messages;
}

int GetInteger(Handle statement, int column, long long* value, bool* isNull) {
  SQLBIGINT v = 0;
  // SQL_C_SBIGINT asks the driver to convert the column to a signed 64-bit integer; a NULL gives
  // 0.
  int r = GetFixed(statement, column, SQL_C_SBIGINT, &v, isNull);
  *value = *isNull ? 0 : v;
  return r;
}

int GetReal(Handle statement, int column, float* value, bool* isNull) {
  SQLREAL v = 0;
  int r = GetFixed(statement, column, SQL_C_FLOAT, &v, isNull);
  *value = *isNull ? 0 : v;
  return r;
}

int GetDate(Handle statement, int column, Date* value, bool* isNull) {
  DATE_STRUCT v{};
  int r = GetFixed(statement, column, SQL_C_DATE, &v, isNull);
  *value = Date{v.year, v.month, v.day};
  return r;
}

int GetTime(Handle statement, int column, Time* value, bool* isNull) {
  TIME_STRUCT v{};
  int r = GetFixed(statement, column, SQL_C_TIME, &v, isNull);
  *value = Time{v.hour, v.minute, v.second};
  return r;
}

int GetTimestamp(Handle statement, int column, Timestamp* value, bool* isNull) {
  TIMESTAMP_STRUCT v{};
  int r = GetFixed(statement, column, SQL_C_TIMESTAMP, &v, isNull);
  *value = Timestamp{v.year, v.month, v.day, v.hour, v.minute, v.second};
  return r;
}

int GetText(Handle statement, int column, size_t limit, std::string* value, bool* isNull,
            bool* cut) {
  // A terminator of 1: each narrow piece ends with one zero byte.
  return ReadPieces(statement, column, SQL_C_CHAR, 1, limit, value, isNull, cut);
}

int GetWideText(Handle statement, int column, size_t limit, std::string* value, bool* isNull,
                bool* cut) {
  // The raw bound in bytes comes from the character limit: with limit 300 it is 300 / 3 * 2 + 2 =
  // 202 bytes, that is 101 two-byte units.
  std::string raw;
  // Each UTF-16 unit is at most three bytes of UTF-8.
  int r = ReadPieces(statement, column, SQL_C_WCHAR, sizeof(SQLWCHAR), limit / 3 * 2 + 2, &raw,
                     isNull, cut);
  // Drops an odd trailing byte so that only whole units are decoded.
  if (raw.size() % sizeof(SQLWCHAR)) raw.pop_back();
  *value = Utf16ToUtf8(raw);
  return r;
}

}  // namespace platform::odbc
