/*
 * Clamps the stored DebugLevel to a button, reads two on/off extras, and writes the level only
 * when one is set.
 */
#include "admin/model/debug_page.h"

#include <string>

namespace tsqadmin {

using namespace names;

const char* DebugLevelDescription(int level) {
  switch (level) {
    case 2:
      return "Only critical errors are displayed to screen.\neg:  Can't find template file.";
    case 3:
      return "Critical errors, and syntax errors are displayed to the screen.";
    case 4:
      return "Critical, syntax and database errors are displayed to the screen.";
    default:
      // Level 1 and every other value, 0 included, share this text.
      return "No error messages to screen.\nAll errors are logged in errorLog.tsq";
  }
}

DebugPage::DebugPage(ConfigContext& context) : ConfigPage(context) { Load(); }

void DebugPage::ApplyValue(std::string_view name, std::string_view text) {
  if (Is(name, SettingId::DebugLevel)) {
    long long level = LeadingNumber(text);
    // For example, "7" gives 4, "3" gives 3, and "0", "-2" or a text with no digits give 1.
    Level = level >= 4 ? 4 : level <= 1 ? 1 : static_cast<int>(level);
  } else if (Is(name, SettingId::DebugMacroValues)) {
    DebugMacroValues = SettingIsOn(text);
  } else if (Is(name, SettingId::DebugProcessTime)) {
    DebugProcessTime = SettingIsOn(text);
  }
}

void DebugPage::SaveValues() {
  // Otherwise, as with no stored value and no button chosen (Level 0), DebugLevel is left as it is
  // in the store.
  if (Level >= 1 && Level <= 4) WriteConfigValue(SettingId::DebugLevel, std::to_string(Level));
  WriteConfigValue(SettingId::DebugMacroValues, OnOff(DebugMacroValues));
  WriteConfigValue(SettingId::DebugProcessTime, OnOff(DebugProcessTime));
}

}  // namespace tsqadmin
