/*
 * Maps method names to DbaseMethod and builds the one SQL statement for each method. Template SQL
 * goes through SqlFromField, which appends and returns false when request data cannot be placed;
 * each builder returns at the first false, leaving *sql partly built. ADD and MOD read
 * {name|value} groups from field data after MarkQuotes and quote values with AppendQuoted. CREATE
 * reads groups as well, after turning tabs and line feeds into blanks.
 */
#include "engine/macros/dbase_statement.h"

#include <cctype>

#include "engine/core/text_util.h"
#include "engine/macros/sql_text.h"

namespace tsq {

namespace {

struct MethodName {
  DbaseMethod method;
  const char* name;
  const char* letter;
};
// In the order they are compared.
constexpr MethodName kMethods[] = {
    {DbaseMethod::Sql, "SQL", "Q"},       {DbaseMethod::Remove, "REMOVE", "R"},
    {DbaseMethod::Create, "CREATE", "C"}, {DbaseMethod::Mod, "MOD", "M"},
    {DbaseMethod::Del, "DEL", "D"},       {DbaseMethod::Add, "ADD", "A"},
    {DbaseMethod::Select, "SELECT", "S"},
};

// Appends a field data value between single quotes. Its quotes have become
// the quote marker already; doubling is kept as the rule, so nothing in the
// value can end the string.
void AppendQuoted(const Field& value, std::string* sql) {
  // A value O'x becomes 'O''x'.
  sql->push_back('\'');
  for (char c : value.text()) {
    sql->push_back(c);
    if (c == '\'') sql->push_back(c);
  }
  sql->push_back('\'');
}

// A CREATE type that is a non-zero decimal number (blanks around allowed).
bool IsColumnWidth(const std::string& type, std::string* digits) {
  // Only spaces are trimmed: " 30 " gives "30", "030" keeps its zero, "0" and "3a" give false.
  size_t b = type.find_first_not_of(' ');
  if (b == std::string::npos) return false;
  size_t e = type.find_last_not_of(' ');
  std::string core = type.substr(b, e - b + 1);
  for (char c : core)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  if (core.find_first_not_of('0') == std::string::npos) return false;
  *digits = core;
  return true;
}

}  // namespace

// The first kMethods entry whose name or letter matches wins, in any case: "s" and "select" both
// give Select.
DbaseMethod DbaseMethodFromName(std::string_view name) {
  for (const MethodName& m : kMethods)
    if (EqualsNoCase(name, m.name) || EqualsNoCase(name, m.letter)) return m.method;
  return DbaseMethod::None;
}

// None has no entry, so it gives "".
const char* DbaseMethodName(DbaseMethod method) {
  for (const MethodName& m : kMethods)
    if (m.method == method) return m.name;
  return "";
}

// Fields {name} and {age}, table people and condition id=1 give "SELECT name, age FROM people
// WHERE id=1"; WHERE is always added.
bool BuildSelect(const Field& table, const Field& condition, const Interlace& interlace,
                 std::string* sql) {
  *sql = "SELECT ";
  bool first = true;
  for (const InterlaceField& field : interlace.fields) {
    if (!first) *sql += ", ";
    first = false;
    if (!SqlFromField(field.reference, sql)) return false;
  }
  *sql += " FROM ";
  if (!SqlFromField(table, sql)) return false;
  *sql += " WHERE ";
  return SqlFromField(condition, sql);
}

bool BuildInsert(const Field& table, const Field& fieldData, std::string* sql) {
  // Separators go onto names and values together, so the two lists stay in step.
  std::string names, values;
  for (const FieldGroup& group : ReadGroups(MarkQuotes(fieldData))) {
    if (!names.empty()) {
      names += ", ";
      values += ", ";
    }
    if (!SqlFromField(group.name, &names)) return false;
    const std::string& value = group.value.text();
    // Only a "#" the template wrote makes a number; the digits may be data,
    // as they are checked to be a plain number.
    if (!value.empty() && value[0] == '#' && !group.value.IsData(0) &&
        IsPlainNumber(std::string_view(value).substr(1)))
      values += value.substr(1);
    else
      AppendQuoted(group.value, &values);
  }
  *sql = "INSERT INTO ";
  // *sql is assigned only after every group was read, so a group failure leaves it untouched.
  if (!SqlFromField(table, sql)) return false;
  *sql += " (" + names + ") VALUES (" + values + ")";
  return true;
}

bool BuildUpdate(const Field& table, const Field& condition, const Field& fieldData,
                 std::string* sql) {
  std::string assignments;
  // Every MOD value is quoted; the "#" form applies to ADD only.
  for (const FieldGroup& group : ReadGroups(MarkQuotes(fieldData))) {
    if (!assignments.empty()) assignments += ", ";
    if (!SqlFromField(group.name, &assignments)) return false;
    assignments += "=";
    AppendQuoted(group.value, &assignments);
  }
  *sql = "UPDATE ";
  if (!SqlFromField(table, sql)) return false;
  *sql += " SET " + assignments + " WHERE ";
  return SqlFromField(condition, sql);
}

bool BuildDelete(const Field& table, const Field& condition, std::string* sql) {
  *sql = "DELETE FROM ";
  if (!SqlFromField(table, sql)) return false;
  *sql += " WHERE ";
  return SqlFromField(condition, sql);
}

bool BuildCreate(const Field& table, const Field& columnList, std::string* sql) {
  Field list;
  // The field is copied one character at a time so that each keeps its data or literal mark while
  // tabs and line feeds become blanks.
  for (size_t i = 0; i < columnList.size(); ++i) {
    char c = columnList.text()[i];
    if (c == '\n' || c == '\t') c = ' ';
    std::string_view one(&c, 1);
    if (columnList.IsData(i))
      list.AppendData(one);
    else
      list.AppendLiteral(one);
  }
  std::string columns;
  for (const FieldGroup& group : ReadGroups(list)) {
    if (!columns.empty()) columns += ", ";
    if (!SqlFromField(group.name, &columns)) return false;
    columns += " ";
    std::string digits;
    // {name|30} gives "name varchar(30)"; {id|int} passes int through SqlFromField.
    if (IsColumnWidth(group.value.text(), &digits))
      columns += "varchar(" + digits + ")";
    else if (!SqlFromField(group.value, &columns))
      return false;
  }
  *sql = "CREATE TABLE ";
  if (!SqlFromField(table, sql)) return false;
  *sql += " (" + columns + ")";
  return true;
}

bool BuildDrop(const Field& table, std::string* sql) {
  *sql = "DROP TABLE ";
  return SqlFromField(table, sql);
}

bool BuildSql(const Field& statement, std::string* sql) {
  // Cleared first because SqlFromField appends.
  sql->clear();
  return SqlFromField(statement, sql);
}

}  // namespace tsq
