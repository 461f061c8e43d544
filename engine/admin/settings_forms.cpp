/*
 * Turns the form tables into prefilled HTML forms and turns a posted form back into stored
 * configuration values. To draw a form, each field is looked up in its table by name, its stored
 * text is read through ReadConfigValue, and it is rendered with the page_html pieces so that it
 * posts to the matching PROC_ page. To store a form, the table is walked in order, every field is
 * checked and converted by its Store kind, and the whole list goes to WriteConfigValues in one
 * call. A refusal therefore returns before anything is written. Boxes show checked by the same
 * switch readings the engine uses.
 */
#include "engine/admin/settings_forms.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "engine/admin/admin_form.h"
#include "engine/admin/config_values.h"
#include "engine/admin/form_tables.h"
#include "engine/core/error_reporter.h"
#include "engine/core/text_util.h"

namespace tsq {

namespace {

using forms::FieldRow;

// A linear search by exact, case-sensitive field name.
const FieldRow& Row(std::span<const FieldRow> table, std::string_view field) {
  for (const FieldRow& row : table)
    if (field == row.field) return row;
  // The pages below name only fields of their own tables; this row stands
  // for none and shows nothing stored.
  static const FieldRow kNone{"", "", SettingId{}, forms::Store::IfGiven};
  return kNone;
}

std::string Stored(SettingId setting) { return ReadConfigValue(SettingName(setting)); }
// The row given for an unknown field has an empty name, so it reads nothing instead of querying
// the setting of a value-initialised SettingId.
std::string Stored(const FieldRow& row) { return *row.field ? Stored(row.setting) : ""; }

// The engine's reading of a switch: an on/off switch is on only for "on",
// a macro switch off only for "off".
bool IsOn(std::string_view text) { return SwitchIsOn(text); }
bool IsSwitchedOff(std::string_view text) { return SwitchDisables(text); }

std::string StoredTextRow(const FieldRow& row) {
  return TextRow(row.label, row.field, Stored(row));
}

// The value goes in unquoted, so it must be a fixed word without spaces, as every caller passes.
std::string Radio(std::string_view field, std::string_view value, bool checked,
                  std::string_view label) {
  return "<input type=radio name=" + std::string(field) + " value=" + std::string(value) +
         Checked(checked) + "> " + std::string(label);
}

std::string CheckBox(const FieldRow& row, bool checked) {
  return "<input type=checkbox name=" + std::string(row.field) + " value=on" + Checked(checked) +
         "> " + row.label;
}

std::string GeneralForm(const PageContext& page) {
  std::span<const FieldRow> t = forms::kGeneral;
  std::string text = FormStart(page, "PROC_GENERAL") + "<table>\n";
  for (const char* field : {"rootdir", "templatedir", "logdir", "tempdir", "checkfile"})
    text += StoredTextRow(Row(t, field));
  const FieldRow& censor = Row(t, "censorfile");
  // This field is left empty on purpose: since it stores only when given, submitting it blank
  // keeps the stored censor file.
  text += TextRow(censor.label, censor.field, "");
  std::string refs = Stored(SettingId::AbsoluteFileRefs);
  // A stored value that is neither "on" nor "off" checks no button. A post with neither button
  // then lacks absfileref, which the Switch kind stores as "off".
  text += "<tr><td>Absolute File Refs</td><td>" + Radio("absfileref", "on", IsOn(refs), "on") +
          " " + Radio("absfileref", "off", EqualsNoCase(refs, "off"), "off") + "</td></tr>\n";
  return text + "</table>\n" + FormEnd();
}

std::string SystemForm(const PageContext& page) {
  std::span<const FieldRow> t = forms::kSystem;
  std::string type = Stored(SettingId::DefaultType);
  // Every "/" is shown as "-", while MimeTypeFromForm turns back only the first dash. For example,
  // "application/x-foo" shows as "application-x-foo" and returns as "application/x-foo".
  for (char& c : type)
    if (c == '/') c = '-';
  const FieldRow& typeRow = Row(t, "defaulttype");
  std::string text = FormStart(page, "PROC_SYSTEM") + "<table>\n" +
                     TextRow(typeRow.label, typeRow.field, type) +
                     StoredTextRow(Row(t, "maxconcurrent")) + StoredTextRow(Row(t, "maxloop"));
  return text + "</table>\n" + FormEnd();
}

std::string DatabaseForm(const PageContext& page) {
  std::span<const FieldRow> t = forms::kDatabase;
  // If the stored type matches neither button, both stay unchecked. Because dbtype stores Always,
  // posting with neither selected keeps the stored type.
  std::string type = Stored(SettingId::DefaultDbaseType);
  // The password row is always empty, so a blank post keeps the stored password through IfGiven.
  const FieldRow& password = Row(t, "sqlpword");
  std::string text = FormStart(page, "PROC_DATABASE") + "<table>\n" +
                     StoredTextRow(Row(t, "sqluser")) +
                     TextRow(password.label, password.field, "", /*password=*/true) +
                     StoredTextRow(Row(t, "dbasename"));
  text += "<tr><td colspan=2>" +
          Radio("dbtype", "ROVeza", EqualsNoCase(type, "ROVEZA"), "Tessarine ROVeza") +
          "</td></tr>\n";
  // The rovezatype, rovezahost and rovezaport fields and the data source name sit between the two
  // dbtype buttons.
  for (const char* field : {"rovezatype", "rovezahost", "rovezaport", "datasourcename"})
    text += StoredTextRow(Row(t, field));
  text += "<tr><td colspan=2>" + Radio("dbtype", "ODBC", EqualsNoCase(type, "ODBC"), "ODBC DataBase") +
          "</td></tr>\n";
  return text + "</table>\n" + FormEnd();
}

// One row of the security table: the master box (or a plain header) and
// the boxes of its group, grey when the group is switched off.
std::string SecurityRow(std::string_view master, std::initializer_list<const char*> boxes,
                        bool grey, std::string_view header = {}) {
  std::span<const FieldRow> t = forms::kSecurity;
  std::string cell = grey ? "<td bgcolor=gray>" : "<td>";
  std::string text = "<tr>" + cell;
  if (!master.empty()) {
    const FieldRow& row = Row(t, master);
    // Checked unless the stored text reads as "off", so a switch never stored shows checked.
    text += "<b>" + CheckBox(row, !IsSwitchedOff(Stored(row))) + "</b>";
  } else {
    text += "<b>" + std::string(header) + "</b>";
  }
  text += "</td>";
  for (const char* field : boxes) {
    const FieldRow& row = Row(t, field);
    text += cell + CheckBox(row, !IsSwitchedOff(Stored(row))) + "</td>";
  }
  return text + "</tr>\n";
}

std::string SecurityForm(const PageContext& page) {
  bool actionOff = IsSwitchedOff(Stored(SettingId::MacroAction));
  // The file group greys when MacroAction is off, even if MacroActionFile itself is on.
  bool fileOff = actionOff || IsSwitchedOff(Stored(SettingId::MacroActionFile));
  bool dbaseOff = IsSwitchedOff(Stored(SettingId::MacroDbase));
  std::string text = FormStart(page, "PROC_SECURITY") +
                     "<h3>Enabled Macros</h3>(uncheck to disable)\n<table border=1>\n";
  text += SecurityRow("mad", {"madd", "maxd", "maed", "masd", "mapd"}, actionOff);
  text += SecurityRow("mafd", {"mafrd", "mafwd", "mafad", "mafdd"}, fileOff);
  text += SecurityRow("mdd", {"mdsd", "mdad", "mdmd", "mddd", "mdrd", "mdcd", "mdqd"}, dbaseOff);
  // The cookie switch has no master box; a plain "Set" header heads its row, and the row never
  // greys.
  text += SecurityRow("", {"mscd"}, false, "Set");
  return text + "</table>\n" + FormEnd();
}

std::string DebuggingForm(const PageContext& page) {
  std::string level = Stored(SettingId::DebugLevel);
  std::string text = FormStart(page, "PROC_DEBUGGING") + "Debug Level - ";
  // An exact text comparison: a stored level outside "1" to "4", or one with spaces, checks no
  // button, and because the level stores Always, it is kept when nothing is posted.
  for (const char* value : {"1", "2", "3", "4"})
    text += Radio("dbglvl", value, level == value, value) + " ";
  text +=
      "\n<table border=1><tr><th>Debug Level Summary</th></tr><tr><td><ol>"
      "<li>No Debugging Information on Screen</li><li>Only Critical Debugging Info</li>"
      "<li>Only Critical and Syntax Info</li>"
      "<li>Critical, Syntax, Database, and Other Info</li></ol></td></tr></table>\n"
      "Display on Error - ";
  for (const char* field : {"sqldisp", "webvar", "macroval", "dbgproctime"}) {
    const FieldRow& row = Row(forms::kDebugging, field);
    // Debug boxes show checked only for "on", unlike the macro boxes, which show checked unless
    // "off".
    text += CheckBox(row, IsOn(Stored(row))) + " ";
  }
  return text + "<br>\n" + FormEnd();
}

// A value outside the enum gives an empty table, so storing it writes an empty list.
std::span<const FieldRow> TableOf(SettingsForm form) {
  switch (form) {
    case SettingsForm::General: return forms::kGeneral;
    case SettingsForm::System: return forms::kSystem;
    case SettingsForm::Database: return forms::kDatabase;
    case SettingsForm::Security: return forms::kSecurity;
    case SettingsForm::Debugging: return forms::kDebugging;
  }
  return {};
}

// A type shown as "text-html" comes back as "text/html". Only the first "-"
// is the separator the form replaced: "application-x-foo" is
// "application/x-foo", and a type typed with its "/" is kept as it is.
std::string MimeTypeFromForm(std::string text) {
  if (text.find('/') != std::string::npos) return text;
  if (size_t dash = text.find('-'); dash != std::string::npos) text[dash] = '/';
  return text;
}

std::string Refuse(const std::string& reason) {
  // Reports the reason through ReportError and also returns it escaped as the page text. Callers
  // return it at once, dropping the values gathered so far.
  ReportError(2, "Nothing stored: %s", reason.c_str());
  return "<p><b>Nothing stored</b>: " + EscapeForPage(reason) + "</p>\n";
}

}  // namespace

std::string SettingsFormText(SettingsForm form, const PageContext& page) {
  switch (form) {
    case SettingsForm::General: return GeneralForm(page);
    case SettingsForm::System: return SystemForm(page);
    case SettingsForm::Database: return DatabaseForm(page);
    case SettingsForm::Security: return SecurityForm(page);
    case SettingsForm::Debugging: return DebuggingForm(page);
  }
  return {};
}

std::string StoreSettingsForm(SettingsForm form, const AdminForm& posted) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const FieldRow& row : TableOf(form)) {
    std::optional<std::string> text = posted.Get(row.field);
    // Text fields are always posted by the form, empty or not: a post
    // without one is not this form's, and nothing of it is stored.
    if (!text && (row.store == forms::Store::IfGiven || row.store == forms::Store::MimeType))
      return Refuse(std::string("the form field ") + row.field + " is missing");
    // Checked for every kind of field, switches included, before any conversion. A zero byte or
    // line end in any one field refuses the whole post.
    if (text && text->find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos)
      return Refuse(std::string("the form field ") + row.field +
                    " holds a character no setting can keep");
    const char* name = SettingName(row.setting);
    switch (row.store) {
      case forms::Store::IfGiven:
        // The text is present here, because an absent IfGiven or MimeType field has already
        // returned above.
        if (!text->empty()) values.emplace_back(name, *text);
        break;
      case forms::Store::MimeType:
        if (!text->empty()) values.emplace_back(name, MimeTypeFromForm(*text));
        break;
      case forms::Store::Always:
        // An empty text is stored; only an absent field is skipped.
        if (text) values.emplace_back(name, *text);
        break;
      case forms::Store::Switch:
        // Only the exact lower-case "on" stores "on"; "ON", "yes" or an absent box all store
        // "off".
        values.emplace_back(name, text && *text == "on" ? "on" : "off");
        break;
    }
  }
  // Every value of the form goes to a single WriteConfigValues call. For example, a General post
  // with all text fields blank still writes absfileref.
  if (!WriteConfigValues(values)) {
    return Refuse("the configuration registry cannot be written");
  }
  // The empty text tells the page that everything was stored, and the page appends nothing.
  return {};
}

}  // namespace tsq
