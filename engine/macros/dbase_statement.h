// The DBASE macro's methods and the one SQL statement each builds.
//
//   SELECT  "SELECT fields FROM table WHERE condition"   (fields from the interlace)
//   ADD     "INSERT INTO table (names) VALUES (values)"  (from {name|value} groups)
//   MOD     "UPDATE table SET name='value', ... WHERE condition"
//   DEL     "DELETE FROM table WHERE condition"
//   CREATE  "CREATE TABLE table (name type, ...)"         ({name|30} is varchar(30))
//   REMOVE  "DROP TABLE table"
//   SQL     the statement as written
//
// Table, condition, column list and statement are the template author's SQL,
// with request data turned into literals (sql_text.h). Field data values are
// quoted with every single quote stored as the quote marker; an ADD value
// "#" + plain number (the "#" written in the template) is stored unquoted.
// Each builder returns false when request data cannot be placed safely.
#ifndef TSQ_ENGINE_MACROS_DBASE_STATEMENT_H
#define TSQ_ENGINE_MACROS_DBASE_STATEMENT_H

#include <string>
#include <string_view>

#include "engine/core/field.h"
#include "engine/macros/interlace.h"

namespace tsq {

enum class DbaseMethod { Sql, Remove, Create, Mod, Del, Add, Select, None };

// The method named by parameter 1 (full name or letter, any case).
DbaseMethod DbaseMethodFromName(std::string_view name);
// The upper-case full name ("SELECT").
const char* DbaseMethodName(DbaseMethod method);

bool BuildSelect(const Field& table, const Field& condition, const Interlace& interlace,
                 std::string* sql);
bool BuildInsert(const Field& table, const Field& fieldData, std::string* sql);
bool BuildUpdate(const Field& table, const Field& condition, const Field& fieldData,
                 std::string* sql);
bool BuildDelete(const Field& table, const Field& condition, std::string* sql);
bool BuildCreate(const Field& table, const Field& columns, std::string* sql);
bool BuildDrop(const Field& table, std::string* sql);
bool BuildSql(const Field& statement, std::string* sql);

}  // namespace tsq

#endif
