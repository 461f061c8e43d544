// The Action Apps page: the apps offered on this machine (key
// "SOFTWARE\Tessarine\Action Apps": value name = key name, data = macro
// name) and the apps installed for templates (...\Installed: value name = macro name, data =
// key name). Install and Remove change the list and the store together, at
// once; the sheet's OK and Cancel do not touch them.
//
// An app's setup library (value "setup" under ...\Action Apps\<key name>)
// does its work while it is loaded; it is loaded and released in a child
// process (SetupRunner), so that a library that crashes cannot take the
// configuration manager down.
#ifndef TSQ_ADMIN_MODEL_ACTAPP_PAGE_H
#define TSQ_ADMIN_MODEL_ACTAPP_PAGE_H

#include <optional>
#include <string>
#include <vector>

#include "admin/model/user_dialogs.h"
#include "platform/store.h"

namespace tsqadmin {

inline constexpr const char* kImmediateNotice =
    "Any changes made on this page will take effect immediately.";
inline constexpr const char* kNoAvailableSelectedMessage =
    "Please select an Action App from the available list, that you wish to install";
inline constexpr const char* kAlreadyInstalledMessage =
    "This Action App is already installed on your system, to change its properties double "
    "click it in the Installed list";
inline constexpr const char* kSetupNotFoundMessage = "Unable to find this Apps setup routine";
inline constexpr const char* kSetupFailedMessage =
    "This Apps setup routine stopped with an error";
inline constexpr const char* kNoSetupMessage = "There is no setup routine associated with this app";
inline constexpr const char* kNoInstalledSelectedMessage =
    "Please select an Installed Action App you would like to edit";
inline constexpr const char* kNothingToRemoveMessage =
    "Please select an Installed Action App you would like to remove";
std::string SetUpFailedMessage(const std::string& macroName);
std::string RemoveFailedMessage(const std::string& macroName);

enum class SetupOutcome {
  Done,       // loaded and released
  NotLoaded,  // missing file, not a library
  Failed,     // the library's load-time work crashed or failed
};

class SetupRunner {
 public:
  virtual ~SetupRunner() = default;
  virtual SetupOutcome Run(const std::string& libraryPath) = 0;
};

// Runs `program --run-setup PATH` and waits; the program loads and releases
// the library (platform::LoadAndReleaseLibrary) and exits 0, or 2 when it
// cannot load it.
class ChildSetupRunner : public SetupRunner {
 public:
  static constexpr const char* kOption = "--run-setup";
  static constexpr int kNotLoadedStatus = 2;
  explicit ChildSetupRunner(std::string program) : program_(std::move(program)) {}
  SetupOutcome Run(const std::string& libraryPath) override;

 private:
  std::string program_;
};

// The helper's side: loads and releases the library; returns the helper's
// exit status (0, or kNotLoadedStatus).
int RunSetupLibrary(const std::string& libraryPath);

struct AppEntry {
  std::string macroName;  // shown
  std::string keyName;    // kept alongside
};

class ActAppPage {
 public:
  ActAppPage(platform::Store& store, UserDialogs& dialogs, SetupRunner& runner)
      : store_(store), dialogs_(dialogs), runner_(runner) {}

  // When the page's window is first created: the notice, then both lists.
  void LoadAppLists();

  void SelectAvailable(int index);
  void SelectInstalled(int index);
  void AvailableGotFocus();
  void InstalledGotFocus();
  void InstalledLostFocus() { InstalledSelection.reset(); }

  void InstallApp();
  void RemoveApp();
  // A double click in the installed list.
  void EditApp();

  std::vector<AppEntry> Available;
  std::vector<AppEntry> Installed;
  std::optional<size_t> AvailableSelection;
  std::optional<size_t> InstalledSelection;
  std::string SelectedApp;  // the key name in the selected-app box

 private:
  // Runs the setup library of `keyName`; `sayWhenMissing` reports an app
  // without a setup value.
  void RunSetup(const std::string& keyName, bool sayWhenMissing);

  platform::Store& store_;
  UserDialogs& dialogs_;
  SetupRunner& runner_;
};

}  // namespace tsqadmin

#endif
