#include "platform/odbc_sources.h"

#include <sql.h>
#include <sqlext.h>

namespace platform {

bool ListDataSources(std::vector<DataSource>* sources) {
  sources->clear();
  SQLHENV env = SQL_NULL_HENV;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env))) return false;
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  // Names up to 255 characters, as the configuration manager always read them;
  // a longer name or description is reported cut, which is good enough for a
  // picker.
  SQLCHAR name[256];
  SQLCHAR description[256];
  SQLSMALLINT nameLength = 0, descriptionLength = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                  sizeof description, &descriptionLength);
    if (!SQL_SUCCEEDED(rc)) break;
    sources->push_back({reinterpret_cast<const char*>(name),
                        reinterpret_cast<const char*>(description)});
    direction = SQL_FETCH_NEXT;
  }
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return true;
}

}  // namespace platform
