// The driver manager's list of data sources, read from ini files that the
// test writes and points unixODBC at.
#include "platform/odbc_sources.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

TEST(OdbcSourcesTest, ListsUserAndSystemDataSourcesWithTheirDrivers) {
  tsqtest::TempDir dir;
  dir.Write("odbcinst.ini", "[Paradox Driver (*.db)]\nDriver=/nonexistent/libparadox.so\n");
  dir.Write("odbc.ini", "[Orders]\nDriver=Paradox Driver (*.db)\n");
  std::string user = dir.Write("user.ini", "[Plain]\nDriver=SQLite3\n");
  setenv("ODBCSYSINI", dir.path().c_str(), 1);
  setenv("ODBCINI", user.c_str(), 1);

  std::vector<platform::DataSource> sources;
  ASSERT_TRUE(platform::ListDataSources(&sources));
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_EQ(sources[0].name, "Plain");
  EXPECT_EQ(sources[0].description, "SQLite3");
  EXPECT_EQ(sources[1].name, "Orders");
  EXPECT_EQ(sources[1].description, "Paradox Driver (*.db)");
}

}  // namespace
