// The Action Apps tab: the two lists, Install and Remove, and the
// selected-app box. It reads the store the first time it becomes active.
#ifndef TSQ_ADMIN_UI_ACTAPP_PANEL_H
#define TSQ_ADMIN_UI_ACTAPP_PANEL_H

#include "admin/model/actapp_page.h"
#include "admin/ui/page_panel.h"

namespace tsqadmin::ui {

class ActAppPanel : public PagePanel {
 public:
  ActAppPanel(wxWindow* parent, ActAppPage& page);
  void Activated() override;
  void Deactivated() override {}

 private:
  // Fills the lists, their selections and the selected-app box from the
  // model.
  void Refresh();
  ActAppPage& page_;
  bool loaded_ = false;
  wxListBox* available_;
  wxListBox* installed_;
  wxTextCtrl* selected_;
};

}  // namespace tsqadmin::ui

#endif
