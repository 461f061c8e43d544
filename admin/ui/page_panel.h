// A tab of the configuration manager's sheet: a panel of controls laid out
// in dialog units and bound to its page model by validators.
#ifndef TSQ_ADMIN_UI_PAGE_PANEL_H
#define TSQ_ADMIN_UI_PAGE_PANEL_H

#include <wx/wx.h>

#include "admin/ui/dialog_layout.h"

namespace tsqadmin::ui {

class PagePanel : public wxPanel {
 public:
  explicit PagePanel(wxWindow* parent) : wxPanel(parent) { SetFont(PageFont()); }
  // The tab has become the active one.
  virtual void Activated() { TransferDataToWindow(); }
  // The tab is being left, or the sheet closes with OK.
  virtual void Deactivated() { TransferDataFromWindow(); }
};

}  // namespace tsqadmin::ui

#endif
