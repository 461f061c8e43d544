/*
 * Builds the pages over one shared context; OK checks every page for a refused text before any
 * page writes.
 */
#include "admin/model/config_sheet.h"

namespace tsqadmin {

// Members initialise in declaration order, so context exists before the pages that load through it
// in their constructors.
ConfigSheet::ConfigSheet(platform::Store& store, UserDialogs& dialogs, SetupRunner& runner,
                         DataSourceLister lister)
    : context(store, dialogs),
      general(context),
      system(context),
      database(context, std::move(lister)),
      debugging(context),
      security(context),
      actionApps(store, dialogs, runner) {}

int ConfigSheet::RefuseTooLong() {
  // Listed in tab order, so the loop index is the tab to reopen.
  const ConfigPage* pages[] = {&general, &system, &database, &debugging, &security};
  for (int tab = 0; tab < 5; ++tab) {
    std::string name = pages[tab]->TooLongValue();
    if (name.empty()) continue;
    context.dialogs().ShowMessage(TooLongToWriteMessage(name));
    return tab;
  }
  return -1;
}

void ConfigSheet::SaveAll() {
  system.SaveValues();
  general.SaveValues();
  debugging.SaveValues();
  security.SaveValues();
  database.SaveValues();
}

bool ConfigSheet::Accept(int* refusedTab) {
  *refusedTab = RefuseTooLong();
  if (*refusedTab >= 0) return false;
  SaveAll();
  return true;
}

}  // namespace tsqadmin
