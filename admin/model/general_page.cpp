#include "admin/model/general_page.h"

namespace tsqadmin {

using namespace names;

GeneralPage::GeneralPage(ConfigContext& context) : ConfigPage(context) { Load(); }

void GeneralPage::ApplyValue(std::string_view name, std::string_view text) {
  if (EqualsNoCase(name, kAbsoluteFileRefs)) {
    AbsoluteFileRefs = SettingIsOn(text);
  } else if (EqualsNoCase(name, kMacroLog)) {
    MacroLog = SettingIsOn(text);
  } else if (EqualsNoCase(name, kRootDir)) {
    RootDir.Load(text);
  } else if (EqualsNoCase(name, kCheckFile)) {
    CheckFile.Load(text);
  } else if (EqualsNoCase(name, kLogDir)) {
    LogDir.Load(text);
  } else if (EqualsNoCase(name, kTempDir)) {
    TempDir.Load(text);
  }
}

void GeneralPage::SaveValues() {
  WriteConfigValue(kCheckFile, CheckFile.text);
  WriteConfigValue(kLogDir, LogDir.text);
  WriteConfigValue(kTempDir, TempDir.text);
  WriteConfigValue(kRootDir, RootDir.text);
  WriteConfigValue(kAbsoluteFileRefs, OnOff(AbsoluteFileRefs));
  WriteConfigValue(kMacroLog, OnOff(MacroLog));
}

std::string GeneralPage::TooLongValue() const {
  if (!CheckFile.Writable()) return kCheckFile;
  if (!LogDir.Writable()) return kLogDir;
  if (!TempDir.Writable()) return kTempDir;
  if (!RootDir.Writable()) return kRootDir;
  return {};
}

void GeneralPage::BrowseFolder(const char* title, EditText* box) {
  std::string folder;
  if (!dialogs().ChooseFolder(title, &folder) || folder.empty()) return;
  if (folder.back() != '/') folder += '/';
  box->text = folder;
}

void GeneralPage::BrowseCheckFile() {
  std::string file;
  if (dialogs().ChooseFile({"", kCheckFileFilter, "tsq"}, &file)) CheckFile.text = file;
}

}  // namespace tsqadmin
