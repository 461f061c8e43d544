// The Debugging page: the debug level (four buttons, at most one down) and
// two extras of the debug screen.
//
// A stored DebugLevel is read as the engine reads it (LeadingNumber) and
// shown as the level the engine acts on: 2 and 3 as themselves, 4 or more as
// Level 4, anything lower as Level 1. With no DebugLevel stored no button is
// down, Level 1's description shows, and the value is not written.
#ifndef TSQ_ADMIN_MODEL_DEBUG_PAGE_H
#define TSQ_ADMIN_MODEL_DEBUG_PAGE_H

#include "admin/model/config_page.h"
#include "admin/model/config_values.h"

namespace tsqadmin {

inline constexpr const char* kDebugExplanation =
    "If the debug level is set higher than 1, Tessarine will display the appropriate information "
    "on the bottom of each template.";

// The description shown for a level (1 to 4), lines joined by "\n".
const char* DebugLevelDescription(int level);

class DebugPage : public ConfigPage {
 public:
  explicit DebugPage(ConfigContext& context);

  void ApplyValue(std::string_view name, std::string_view text) override;
  // DebugLevel ("1" to "4", only when a level is selected), DebugMacroValues,
  // DebugProcessTime.
  void SaveValues() override;

  void SelectLevel(int level) { Level = level; }
  // The level whose description shows: the selected one, else 1.
  int ShownLevel() const { return Level == 0 ? 1 : Level; }

  int Level = 0;  // 1 to 4; 0 when no button is down
  bool DebugMacroValues = false;
  bool DebugProcessTime = false;
};

}  // namespace tsqadmin

#endif
