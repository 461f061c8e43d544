/*
 * Builds the HTML of the administration pages as strings that the settings and built-in pages join
 * together. The menu buttons and every form carry the target template name and the request's token
 * as hidden fields, so each click posts back to the engine with the token carried along. Outside
 * text such as stored values and the engine's address goes through EscapeForPage, while labels,
 * field names and menu entries are fixed literals inserted as they are.
 */
#include "engine/admin/page_html.h"

namespace tsq {

std::string EscapeForPage(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // For example, a stored value [[x]] becomes &#91;&#91;x&#93;&#93;, so it shows as text but can
  // no longer open a macro.
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      // "[[" would start a macro when the page runs.
      case '[': out += "&#91;"; break;
      case ']': out += "&#93;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string BadPasswordText(const PageContext& page) {
  // The login page is the special request ADMIN at the engine's address.
  return "<b>Bad Password</b>- <a href=\"" + EscapeForPage(page.address) +
         "?ADMIN\">Try Again</a>";
}

namespace {

struct MenuEntry {
  const char* label;
  const char* page;
};

constexpr MenuEntry kMenu[2][4] = {
    {{"General", "ADMIN_GENERAL"},
     {"System", "ADMIN_SYSTEM"},
     {"Database", "ADMIN_DATABASE"},
     {"Security", "ADMIN_SECURITY"}},
    {{"Action Apps", "ADMIN_ACTION_APPS"},
     {"Debugging", "ADMIN_DEBUGGING"},
     {"ISP", "ADMIN_ISP"},
     {"Next", "ADMIN_SYSTEM"}},
};

// The name goes in unquoted, so the callers pass fixed names without spaces; only the quoted value
// is escaped.
std::string Hidden(std::string_view name, std::string_view value) {
  return "<input type=hidden name=" + std::string(name) + " value=\"" + EscapeForPage(value) +
         "\">";
}

}  // namespace

std::string HeadText(const PageContext& page) {
  std::string text =
      "<html><head><title>Tessarine 2.5 -- Admin Screen</title></head><body bgcolor=white>\n"
      "<font size=3><font size=6>T</font>essarine 2.5 -- <font size=6>A</font>dmin "
      "<font size=6>S</font>creen</font>\n<table border=1>\n";
  // Two rows of four buttons. Each button is its own form, so a click posts only that entry's
  // template name along with the token.
  for (const auto& row : kMenu) {
    text += "<tr>";
    for (const MenuEntry& entry : row) {
      text += "<td align=center><form method=POST style=\"margin:0\" action=\"" +
              EscapeForPage(page.address) +
              "\">" + Hidden("template", entry.page) + Hidden("token", page.token) +
              "<input type=submit value=\"" + entry.label + "\"></form></td>";
    }
    text += "</tr>\n";
  }
  text += "</table>\n";
  return text;
}

std::string FormStart(const PageContext& page, std::string_view next) {
  return "<form method=POST action=\"" + EscapeForPage(page.address) + "\">" +
         Hidden("template", next) + Hidden("token", page.token) + "\n";
}

std::string FormEnd() { return "<input type=submit value=Submit></form>\n"; }

std::string TextRow(std::string_view label, std::string_view field, std::string_view value,
                    bool password) {
  // The label and field name are inserted raw and only the value is escaped, which fits the
  // literal labels and names of the form tables.
  return "<tr><td>" + std::string(label) + "</td><td><input type=" +
         (password ? "password" : "text") + " name=" + std::string(field) +
         " size=40 value=\"" + EscapeForPage(value) + "\"></td></tr>\n";
}

// The leading space lets it follow an input's last attribute directly.
std::string Checked(bool on) { return on ? " CHECKED" : ""; }

}  // namespace tsq
