// The Database page: the default database reached through an ODBC data
// source or through a ROVeza server, with the user name, password and
// default database that both ways use.
//
// DefaultDbaseType shows as the engine reads it: "ODBC" (any case) or no
// value at all selects ODBC, any other text ROVEZA. Choosing ODBC enables the
// ODBC group and disables the server group; choosing ROVEZA does the
// opposite. The data source picker lists the driver manager's data sources;
// the database file picker filters by the pattern at the end of the data
// source's driver description, such as "(*.db)".
#ifndef TSQ_ADMIN_MODEL_DB_PAGE_H
#define TSQ_ADMIN_MODEL_DB_PAGE_H

#include <functional>
#include <vector>

#include "admin/model/config_page.h"
#include "admin/model/config_values.h"
#include "platform/odbc_sources.h"

namespace tsqadmin {

inline constexpr const char* kDataSourcesUnavailableMessage = "Unable to Open Registry";
inline constexpr const char* kDatabaseFileTitle = "Choose Your Database File";

// Lists the data sources; false when the driver manager cannot be asked.
using DataSourceLister = std::function<bool(std::vector<platform::DataSource>*)>;

// The "open file" filter for a data source: its name, a blank, the driver
// part (the driver description from its last "(" on, when that "(" is not
// the first character), "|", the pattern inside the driver part or "*.*",
// and "||". `sources` is searched for `name` exactly, respecting case.
std::string DatabaseFileFilter(const std::string& name,
                               const std::vector<platform::DataSource>& sources);

class DBPage : public ConfigPage {
 public:
  DBPage(ConfigContext& context, DataSourceLister lister);

  void ApplyValue(std::string_view name, std::string_view text) override;
  // ROVezaType, ROVezaPort, ROVezaHost, DataSourceName, DefaultDbase,
  // DefaultDbaseType ("ODBC" or "ROVEZA"), SQLUserName, SQLPassword.
  void SaveValues() override;
  std::string TooLongValue() const override;

  void ChooseOdbc() { UseOdbc = true; }
  void ChooseRoveza() { UseOdbc = false; }
  bool OdbcGroupEnabled() const { return UseOdbc; }
  bool ServerGroupEnabled() const { return !UseOdbc; }

  // The data source Select button.
  void SelectDataSource();
  // The database file Select button.
  void SelectDatabaseFile();

  bool UseOdbc = true;  // ODBC selected; otherwise ROVEZA
  EditText DataSourceName;
  EditText ROVezaHost;
  EditText ROVezaPort;
  EditText ROVezaType;
  EditText SQLUserName;
  EditText SQLPassword;
  EditText DefaultDBase;

 private:
  DataSourceLister lister_;
};

}  // namespace tsqadmin

#endif
