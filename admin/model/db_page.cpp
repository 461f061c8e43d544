/*
 * Loads, saves and checks the Database page's texts and its ODBC choice, and runs its two pickers:
 * the data source picker fills DataSourceName, and the file picker builds its filter from the data
 * source named there.
 */
#include "admin/model/db_page.h"

#include <algorithm>

namespace tsqadmin {

using namespace names;

std::string DatabaseFileFilter(const std::string& name,
                               const std::vector<platform::DataSource>& sources) {
  std::string driverPart;
  std::string pattern = "*.*";
  for (const platform::DataSource& source : sources) {
    if (source.name != name) continue;
    // For example, the description "Text Driver (*.db)" gives the driver part "(*.db)" and the
    // pattern "*.db", so the filter is "name (*.db)|*.db||"; with no usable "(" it is "name
    // |*.*||".
    size_t open = source.description.rfind('(');
    if (open != std::string::npos && open != 0) {
      driverPart = source.description.substr(open);
      if (driverPart.size() >= 2) pattern = driverPart.substr(1, driverPart.size() - 2);
    }
    break;
  }
  return name + " " + driverPart + "|" + pattern + "||";
}

DBPage::DBPage(ConfigContext& context, DataSourceLister lister)
    : ConfigPage(context), lister_(std::move(lister)) {
  Load();
}

void DBPage::ApplyValue(std::string_view name, std::string_view text) {
  struct Text {
    SettingId setting;
    EditText* field;
  };
  const Text texts[] = {
      {SettingId::DataSourceName, &DataSourceName}, {SettingId::DefaultDbase, &DefaultDBase},
      {SettingId::SQLPassword, &SQLPassword},       {SettingId::SQLUserName, &SQLUserName},
      {SettingId::ROVezaHost, &ROVezaHost},         {SettingId::ROVezaPort, &ROVezaPort},
      {SettingId::ROVezaType, &ROVezaType},
  };
  for (const Text& entry : texts) {
    // The first matching entry loads and returns; DefaultDbaseType is checked only when no text
    // matched.
    if (Is(name, entry.setting)) {
      entry.field->Load(text);
      return;
    }
  }
  // Any text other than ODBC clears UseOdbc; with no value stored it stays true.
  if (Is(name, SettingId::DefaultDbaseType)) UseOdbc = EqualsNoCase(text, "ODBC");
}

void DBPage::SaveValues() {
  WriteConfigValue(SettingId::ROVezaType, ROVezaType.text);
  WriteConfigValue(SettingId::ROVezaPort, ROVezaPort.text);
  WriteConfigValue(SettingId::ROVezaHost, ROVezaHost.text);
  WriteConfigValue(SettingId::DataSourceName, DataSourceName.text);
  WriteConfigValue(SettingId::DefaultDbase, DefaultDBase.text);
  WriteConfigValue(SettingId::DefaultDbaseType, UseOdbc ? "ODBC" : "ROVEZA");
  WriteConfigValue(SettingId::SQLUserName, SQLUserName.text);
  WriteConfigValue(SettingId::SQLPassword, SQLPassword.text);
}

std::string DBPage::TooLongValue() const {
  const std::pair<SettingId, const EditText*> texts[] = {
      {SettingId::ROVezaType, &ROVezaType},     {SettingId::ROVezaPort, &ROVezaPort},
      {SettingId::ROVezaHost, &ROVezaHost},     {SettingId::DataSourceName, &DataSourceName},
      {SettingId::DefaultDbase, &DefaultDBase}, {SettingId::SQLUserName, &SQLUserName},
      {SettingId::SQLPassword, &SQLPassword},
  };
  // Checked in the order SaveValues writes the texts, so the name returned is the first that would
  // be written.
  for (const auto& [setting, field] : texts)
    if (!field->Writable()) return Name(setting);
  return {};
}

void DBPage::SelectDataSource() {
  std::vector<platform::DataSource> sources;
  lister_(&sources);  // a driver manager that cannot be asked lists nothing
  std::vector<std::string> names;
  for (const platform::DataSource& source : sources)
    if (!source.name.empty()) names.push_back(source.name);
  std::sort(names.begin(), names.end());
  std::string picked;
  // A cancelled dialog leaves the name unchanged.
  if (dialogs().ChooseDataSource(names, &picked)) DataSourceName.text = picked;
}

void DBPage::SelectDatabaseFile() {
  std::string& name = DataSourceName.text;
  // Trailing blanks are cut from the box itself; an all-blank name becomes empty because npos + 1
  // wraps to 0.
  name.erase(name.find_last_not_of(" \t\r\n\v\f") + 1);
  std::vector<platform::DataSource> sources;
  // A failed listing is reported, but the dialog still opens, with the "*.*" filter.
  if (!lister_(&sources)) dialogs().ShowMessage(kDataSourcesUnavailableMessage);
  std::string file;
  if (dialogs().ChooseFile({kDatabaseFileTitle, DatabaseFileFilter(name, sources), ""}, &file))
    DefaultDBase.text = file;
}

}  // namespace tsqadmin
