/*
 * Loads and saves the General page's four path texts and two on/off settings, refuses overlong
 * edited paths, and fills the boxes from the folder and file dialogs.
 */
#include "admin/model/general_page.h"

namespace tsqadmin {

using namespace names;

GeneralPage::GeneralPage(ConfigContext& context) : ConfigPage(context) { Load(); }

// Names matching none of the six settings are ignored.
void GeneralPage::ApplyValue(std::string_view name, std::string_view text) {
  if (Is(name, SettingId::AbsoluteFileRefs)) {
    AbsoluteFileRefs = SettingIsOn(text);
  } else if (Is(name, SettingId::MacroLog)) {
    MacroLog = SettingIsOn(text);
  } else if (Is(name, SettingId::RootDir)) {
    RootDir.Load(text);
  } else if (Is(name, SettingId::CheckFile)) {
    CheckFile.Load(text);
  } else if (Is(name, SettingId::LogDir)) {
    LogDir.Load(text);
  } else if (Is(name, SettingId::TempDir)) {
    TempDir.Load(text);
  }
}

void GeneralPage::SaveValues() {
  WriteConfigValue(SettingId::CheckFile, CheckFile.text);
  WriteConfigValue(SettingId::LogDir, LogDir.text);
  WriteConfigValue(SettingId::TempDir, TempDir.text);
  WriteConfigValue(SettingId::RootDir, RootDir.text);
  WriteConfigValue(SettingId::AbsoluteFileRefs, OnOff(AbsoluteFileRefs));
  WriteConfigValue(SettingId::MacroLog, OnOff(MacroLog));
}

// Checked in the order SaveValues writes the texts; only the first refused name is returned.
std::string GeneralPage::TooLongValue() const {
  if (!CheckFile.Writable()) return Name(SettingId::CheckFile);
  if (!LogDir.Writable()) return Name(SettingId::LogDir);
  if (!TempDir.Writable()) return Name(SettingId::TempDir);
  if (!RootDir.Writable()) return Name(SettingId::RootDir);
  return {};
}

void GeneralPage::BrowseFolder(const char* title, EditText* box) {
  std::string folder;
  // A cancelled or empty choice leaves the box unchanged.
  if (!dialogs().ChooseFolder(title, &folder) || folder.empty()) return;
  // For example, "C:/tsq" becomes "C:/tsq/"; only text changes, so a folder that differs from the
  // loaded one counts as edited and must fit 127 characters at OK.
  if (folder.back() != '/') folder += '/';
  box->text = folder;
}

void GeneralPage::BrowseCheckFile() {
  std::string file;
  if (dialogs().ChooseFile({"", kCheckFileFilter, "tsq"}, &file)) CheckFile.text = file;
}

}  // namespace tsqadmin
