#include "engine/macros/set_macro.h"

#include <string>

#include "engine/core/config.h"
#include "engine/core/error_reporter.h"
#include "engine/core/settings_table.h"
#include "engine/core/text_util.h"
#include "engine/functions/function_chain.h"
#include "engine/macros/db_connection.h"

namespace tsq {

namespace {
// The whole header line, with the terminating zero a C buffer would need.
constexpr size_t kCookieLineLimit = 4096;
}  // namespace

int SetMacro::Execute() {
  const std::string& form = Params[1];
  const std::string& text = Params[2];
  if (form.empty() || text.empty()) {
    ReportError(2,
                "poorly formed SET Macro, correct form is "
                "[[SET:[required]:[required]:[optional]:[optional]]]");
    return -1;
  }
  if (EqualsNoCase(form, "COOKIE")) return Cookie();
  if (EqualsNoCase(form, "VARIABLE") || EqualsNoCase(form, "VAR")) return Variable();
  if (EqualsNoCase(form, "DELETE") || EqualsNoCase(form, "DEL"))
    return RunChain(Fields[2], "", "DELVAR");
  if (EqualsNoCase(form, "CONFIG")) return RunChain(Fields[2], "", "CONFIGVAR");
  // A new database, or a new way of reaching databases: the next database
  // macro connects afresh.
  const SettingInfo* setting = FindRequestSetting(form);
  if (gConfig.ApplyRequestSetting(form, text) && setting &&
      (setting->id == SettingId::DefaultDbase || setting->id == SettingId::DefaultDbaseType))
    DropConnection();
  return 0;
}

int SetMacro::Cookie() {
  if (MacroDisabled(kMacroSetCookie)) {
    ReportError(2, "Cookie is Disabled");
    return -1;
  }
  // Security: the cookie may carry request text; neither a line feed nor a
  // carriage return may end the header line early and start another header.
  std::string cookie = Params[2];
  for (char& c : cookie)
    if (c == '\n' || c == '\r') c = ' ';
  std::string line = "Set-Cookie: " + cookie;
  // A cookie that cannot be sent is reported, not dropped silently. The
  // limit counts the line feed and the zero.
  if (line.size() + 2 > kCookieLineLimit) {
    ReportError(2, "Cookie longer than %zu bytes not sent", kCookieLineLimit - 1);
    return -1;
  }
  return WriteLine(line) == 0 ? 0 : -1;
}

int SetMacro::Variable() {
  // Security: the operators come from the template's own text; a value that a
  // nested macro delivered ("1+=2", "~group", "x=1=group") is data.
  const Field& text = Fields[2];
  static const char* const kCompound[] = {"+=", "-=", "*=", "/="};
  for (const char* op : kCompound) {
    if (text.FindLiteral(op) == std::string::npos) continue;
    // The name runs to the first character of the operator ("+" or "=").
    std::string name = text.text().substr(0, text.FindFirstLiteralOf(op));
    StripBlanks(name);
    return RunChain(text, name, "GETVAR");
  }
  if (size_t tilde = text.FindLiteral('~'); tilde != std::string::npos) {
    Field group = text;
    group.Erase(tilde, 1);
    return RunChain(group, "", "DELVAR");
  }
  std::string name = text.text().substr(0, text.FindLiteral('='));
  StripBlanks(name);
  return RunChain(text, name, "SETVAR");
}

int SetMacro::RunChain(const Field& text, std::string_view value,
                       std::string_view operation) {
  FunctionChain chain(this, text, value, operation);
  return chain.Run() == -2 ? -2 : 0;
}

}  // namespace tsq
