// The General and System tabs.
#ifndef TSQ_ADMIN_UI_GENERAL_PANEL_H
#define TSQ_ADMIN_UI_GENERAL_PANEL_H

#include "admin/model/general_page.h"
#include "admin/model/system_page.h"
#include "admin/ui/page_panel.h"

namespace tsqadmin::ui {

class GeneralPanel : public PagePanel {
 public:
  GeneralPanel(wxWindow* parent, GeneralPage& page);

 private:
  // Takes the boxes in, runs a browse button's action, shows the result.
  void Browse(void (GeneralPage::*action)());
  GeneralPage& page_;
};

class SystemPanel : public PagePanel {
 public:
  SystemPanel(wxWindow* parent, SystemPage& page);
};

}  // namespace tsqadmin::ui

#endif
