/*
 * Builds the HTML of two side-by-side tables of Action Apps read from the store's LocalMachine
 * hive, the available ones and then the installed ones. Both halves draw on one character budget
 * through a pointer, so what the first half spends is gone for the second. Names and data are
 * escaped for the page before they go into a row.
 */
#include "engine/admin/action_apps_page.h"

#include <vector>

#include "engine/admin/page_html.h"
#include "engine/core/store_keys.h"
#include "engine/core/text_util.h"
#include "platform/store.h"

namespace tsq {

namespace {

// Room for 255 characters and the terminating zero, as the store is read.
constexpr size_t kTextRoom = 255;

struct Half {
  const char* key;
  bool macroIsName;  // Installed: value name = macro; Available: data = macro
  const char* none;  // "No Action Apps Available" / "... Installed"
};

std::string Rows(const Half& half, size_t* budget) {
  std::vector<platform::Store::NamedValue> values;
  // When the key cannot be read, the half shows only its none row.
  if (!platform::ProcessStore().ReadValues(platform::Hive::LocalMachine, half.key, &values))
    return "<tr><td>" + std::string(half.none) + "</td></tr>";
  std::string rows;
  bool written = false;
  const std::string noneRow = "<tr><td colspan=2>" + std::string(half.none) + "</td></tr>";
  for (const auto& value : values) {
    // Values longer than 255 characters are skipped.
    if (value.name.size() > kTextRoom || value.data.size() > kTextRoom) {
      // A value that cannot be read says so while nothing else is shown.
      if (!written) rows += noneRow;
      continue;
    }
    // The two halves store the macro on opposite sides of the pair, so macroIsName picks which is
    // shown in which column.
    const std::string& macro = half.macroIsName ? value.name : value.data;
    const std::string& app = half.macroIsName ? value.data : value.name;
    std::string row = FormatText(
        "<tr><td align=center><font color=white>%s</td><td align=center><font "
        "color=white>%s</td></tr>",
        EscapeForPage(macro).c_str(), EscapeForPage(app).c_str());
    // Only row text counts against the budget. Once a row does not fit, this half ends with a
    // notice row, and the second half still tries its rows with what is left.
    if (row.size() > *budget) {
      rows += "<tr><td colspan=2>More Action Apps not shown</td></tr>";
      return rows;
    }
    *budget -= row.size();
    rows += row;
    written = true;
  }
  if (values.empty()) rows += noneRow;
  return rows;
}

std::string HalfTable(const char* title, const Half& half, size_t* budget) {
  return "<td valign=top><table border=1 bgcolor=#336699><tr><th colspan=2><font "
         "color=white>" +
         std::string(title) +
         "</font></th></tr><tr><th><font color=white>Macro</font></th><th><font "
         "color=white>App</font></th></tr>" +
         Rows(half, budget) + "</table></td>";
}

}  // namespace

std::string ActionAppsText(size_t limit) {
  size_t budget = limit;
  // Available is built first, so it is first to draw on the budget.
  static const Half kAvailable{keys::kActionApps, false, "No Action Apps Available"};
  static const Half kInstalled{keys::kInstalledApps, true, "No Action Apps Installed"};
  std::string text = "<br><br><br>\n<table border=1><tr><th colspan=2>Action Apps</th></tr><tr>";
  text += HalfTable("Available", kAvailable, &budget);
  text += HalfTable("Installed", kInstalled, &budget);
  return text + "</tr></table>\n";
}

}  // namespace tsq
