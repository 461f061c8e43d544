// The Debugging and Security tabs.
#ifndef TSQ_ADMIN_UI_DEBUG_PANEL_H
#define TSQ_ADMIN_UI_DEBUG_PANEL_H

#include <wx/tglbtn.h>

#include <array>

#include "admin/model/debug_page.h"
#include "admin/model/security_page.h"
#include "admin/ui/page_panel.h"

namespace tsqadmin::ui {

class DebugPanel : public PagePanel {
 public:
  DebugPanel(wxWindow* parent, DebugPage& page);
  void Activated() override;

 private:
  DebugPage& page_;
  std::array<wxToggleButton*, 4> levels_;
  std::array<wxWindow*, 4> descriptions_;  // each a sunken frame around its text
};

class SecurityPanel : public PagePanel {
 public:
  SecurityPanel(wxWindow* parent, SecurityPage& page);
  // Applies all five rules, as when the tab becomes active.
  void Activated() override;

 private:
  void ShowEnabling();
  SecurityPage& page_;
  std::array<wxCheckBox*, kSecuritySwitchCount> boxes_{};
  std::array<wxStaticBox*, kSecurityGroupCount> groups_{};
};

}  // namespace tsqadmin::ui

#endif
