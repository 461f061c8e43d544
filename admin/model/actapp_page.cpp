/*
 * Backs the Action Apps page of the configuration manager. It holds the two lists read from the
 * store, the selection state that the list boxes report, and the Install, Remove and Edit actions
 * that change the store and the lists together. Setup libraries run through a SetupRunner;
 * ChildSetupRunner starts a helper program whose exit status, produced by RunSetupLibrary, tells
 * how loading went. Selections are indices into Available and Installed, so changes to a list
 * reset or move them, while SelectedApp holds a key name that RemoveApp looks up by value.
 */
#include "admin/model/actapp_page.h"

#include "admin/model/config_names.h"
#include "admin/model/config_page.h"
#include "platform/child_process.h"
#include "platform/library.h"

namespace tsqadmin {

using platform::Hive;
using platform::StoreKey;

std::string SetUpFailedMessage(const std::string& macroName) {
  return "Unable to set up " + macroName + " for use with Tessarine";
}

std::string RemoveFailedMessage(const std::string& macroName) {
  return "Unable to remove " + macroName + " from registry";
}

SetupOutcome ChildSetupRunner::Run(const std::string& libraryPath) {
  // Status 0 is success and 2 means the library did not load; any other status counts as failed.
  int status = platform::RunChildAndWait(program_, {kOption, libraryPath});
  if (status == 0) return SetupOutcome::Done;
  if (status == kNotLoadedStatus) return SetupOutcome::NotLoaded;
  return SetupOutcome::Failed;
}

int RunSetupLibrary(const std::string& libraryPath) {
  return platform::LoadAndReleaseLibrary(libraryPath) ? 0 : ChildSetupRunner::kNotLoadedStatus;
}

namespace {

// Reads a key's values (names up to 127 characters, data up to 255) until the
// first that does not fit; false when the key cannot be opened.
bool ReadList(platform::Store& store, const char* path, std::vector<AppEntry>* entries,
              bool nameIsMacro) {
  // The list is emptied first, so a key that cannot be opened leaves it empty.
  entries->clear();
  StoreKey key;
  if (!store.OpenKey(Hive::LocalMachine, path, &key)) return false;
  std::string name, data;
  for (int i = 0; store.EnumValue(key, i, &name, names::kMaxNameChars + 1, &data,
                                  names::kMaxReadChars + 1);
       ++i) {
    // Under Action Apps the value name is the key name, so nameIsMacro false swaps name and data
    // into the entry.
    entries->push_back(nameIsMacro ? AppEntry{name, data} : AppEntry{data, name});
  }
  return true;
}

}  // namespace

void ActAppPage::LoadAppLists() {
  dialogs_.ShowMessage(kImmediateNotice);
  if (!ReadList(store_, names::kActionAppsKey, &Available, false))
    dialogs_.ShowMessage(kReadFailedMessage);
  if (!ReadList(store_, names::kInstalledAppsKey, &Installed, true))
    dialogs_.ShowMessage(kReadFailedMessage);
  // Indices into the old lists are dropped because the lists were just replaced.
  AvailableSelection.reset();
  InstalledSelection.reset();
  SelectedApp.clear();
}

void ActAppPage::SelectAvailable(int index) {
  // An index outside the list is ignored, and the selection stays as it was.
  if (index < 0 || static_cast<size_t>(index) >= Available.size()) return;
  AvailableSelection = index;
  SelectedApp = Available[index].keyName;
}

void ActAppPage::SelectInstalled(int index) {
  if (index < 0 || static_cast<size_t>(index) >= Installed.size()) return;
  InstalledSelection = index;
  SelectedApp = Installed[index].keyName;
}

void ActAppPage::AvailableGotFocus() {
  // When focus moves to one list, the other list's selection and the selected-app box are cleared.
  InstalledSelection.reset();
  SelectedApp.clear();
}

void ActAppPage::InstalledGotFocus() {
  AvailableSelection.reset();
  SelectedApp.clear();
}

void ActAppPage::RunSetup(const std::string& keyName, bool sayWhenMissing) {
  // The key name comes from the store: it names one key below Action Apps
  // and never a deeper path.
  if (keyName.empty() || keyName.find('\\') != std::string::npos) return;
  StoreKey key;
  if (!store_.OpenKey(Hive::LocalMachine, std::string(names::kActionAppsKey) + "\\" + keyName,
                      &key))
    return;
  std::string path;
  if (!store_.QueryValue(key, names::kSetupValue, &path, names::kMaxReadChars + 1)) {
    if (sayWhenMissing) dialogs_.ShowMessage(kNoSetupMessage);
    return;
  }
  // An empty setup path is skipped without a message.
  if (path.empty()) return;
  switch (runner_.Run(path)) {
    case SetupOutcome::Done:
      break;
    case SetupOutcome::NotLoaded:
      dialogs_.ShowMessage(kSetupNotFoundMessage);
      break;
    case SetupOutcome::Failed:
      dialogs_.ShowMessage(kSetupFailedMessage);
      break;
  }
}

void ActAppPage::InstallApp() {
  if (!AvailableSelection) {
    dialogs_.ShowMessage(kNoAvailableSelectedMessage);
    return;
  }
  // Duplicates are judged by macro name, because that is the value name under Installed.
  const AppEntry app = Available[*AvailableSelection];
  for (const AppEntry& installed : Installed) {
    if (installed.macroName == app.macroName) {
      dialogs_.ShowMessage(kAlreadyInstalledMessage);
      return;
    }
  }
  // The setup outcome is shown to the user but does not stop the install.
  RunSetup(app.keyName, false);
  // The list shows an app as installed only once the store says so.
  StoreKey key;
  if (!store_.CreateKey(Hive::LocalMachine, names::kInstalledAppsKey, &key) ||
      !store_.SetValue(key, app.macroName, app.keyName)) {
    dialogs_.ShowMessage(SetUpFailedMessage(app.macroName));
    return;
  }
  Installed.push_back(app);
  AvailableSelection.reset();
  // The new entry, now last in the list, becomes the installed selection.
  InstalledSelection = Installed.size() - 1;
}

void ActAppPage::RemoveApp() {
  std::optional<size_t> found;
  for (size_t i = 0; i < Installed.size(); ++i)
    if (!SelectedApp.empty() && Installed[i].keyName == SelectedApp) found = i;
  if (!found) {
    dialogs_.ShowMessage(kNothingToRemoveMessage);
    return;
  }
  const std::string macroName = Installed[*found].macroName;
  StoreKey key;
  bool opened = store_.OpenKey(Hive::LocalMachine, names::kInstalledAppsKey, &key);
  std::string current;
  bool present = opened && store_.QueryValue(key, macroName, &current);
  // A value someone else already deleted counts as removed.
  if (!opened || (present && !store_.DeleteValue(key, macroName))) {
    dialogs_.ShowMessage(RemoveFailedMessage(macroName));
    return;
  }
  SelectedApp.clear();
  Installed.erase(Installed.begin() + static_cast<std::ptrdiff_t>(*found));
  InstalledSelection.reset();
}

void ActAppPage::EditApp() {
  // The bounds check guards against a selection left over from a longer list.
  if (!InstalledSelection || *InstalledSelection >= Installed.size()) {
    dialogs_.ShowMessage(kNoInstalledSelectedMessage);
    return;
  }
  RunSetup(Installed[*InstalledSelection].keyName, true);
}

}  // namespace tsqadmin
