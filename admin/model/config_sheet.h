// The configuration manager's sheet without its widgets: the six pages in
// the order of their tabs (General, System, Database, Debugging, Security,
// Action Apps), loaded when the sheet is made, and what OK does.
#ifndef TSQ_ADMIN_MODEL_CONFIG_SHEET_H
#define TSQ_ADMIN_MODEL_CONFIG_SHEET_H

#include <string>

#include "admin/model/actapp_page.h"
#include "admin/model/db_page.h"
#include "admin/model/debug_page.h"
#include "admin/model/general_page.h"
#include "admin/model/security_page.h"
#include "admin/model/system_page.h"

namespace tsqadmin {

inline constexpr const char* kSheetCaption = "Configuration Manager for TSQ 2.5";

class ConfigSheet {
 public:
  // The five configuration pages load here, before anything is shown.
  ConfigSheet(platform::Store& store, UserDialogs& dialogs, SetupRunner& runner,
              DataSourceLister lister);

  // The tab index (0 to 4) of the first page holding an edited text too long
  // to be written, after saying so; -1 when every page can be saved.
  int RefuseTooLong();
  // Saves System, General, Debugging, Security, Database, in that order.
  // The Action Apps page has nothing to save.
  void SaveAll();
  // OK: false (nothing written) when a text is refused; the sheet stays open
  // on page *refusedTab.
  bool Accept(int* refusedTab);

  ConfigContext context;
  GeneralPage general;
  SystemPage system;
  DBPage database;
  DebugPage debugging;
  SecurityPage security;
  ActAppPage actionApps;
};

}  // namespace tsqadmin

#endif
