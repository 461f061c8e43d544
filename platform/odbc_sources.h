// The ODBC data sources the driver manager (unixODBC) offers to this user:
// the user's own and the system-wide ones, through SQLDataSources. A separate
// library (tsq_platform_odbc_sources), so that only the programs that list
// data sources link the driver manager.
#ifndef TSQ_PLATFORM_ODBC_SOURCES_H
#define TSQ_PLATFORM_ODBC_SOURCES_H

#include <string>
#include <vector>

namespace platform {

struct DataSource {
  std::string name;         // the data source name
  std::string description;  // its driver's description, e.g. "SQLite3"
};

// Every data source in the driver manager's order; false (and an empty list)
// when the driver manager cannot be used.
bool ListDataSources(std::vector<DataSource>* sources);

}  // namespace platform

#endif
