// The request's own variables: held in memory, shown in the store only
// between a write-through and its read-back, and never left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/program_run.h"

#include "engine/core/config.h"
#include "engine/functions/variable_store.h"
#include "platform/process.h"
#include "platform/store.h"

namespace tsqtest {
namespace {

using platform::Hive;
using NamedValues = std::vector<platform::Store::NamedValue>;

const std::string kVariableKey = "SOFTWARE\\Tessarine\\Variable";

class RequestVariablesTest : public ::testing::Test {
 protected:
  // The process's store is opened once, at the path the environment names
  // on first use; every test of this program shares it.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    std::string path = dir_->path() + "/registry.db";
    setenv("TESSARINE_REGISTRY", path.c_str(), 1);
    platform::Store store(path);
    ASSERT_TRUE(store.Create());
    platform::StoreKey key;
    ASSERT_TRUE(store.CreateKey(Hive::LocalMachine, kVariableKey + "\\Global", &key));
  }
  static void TearDownTestSuite() { delete dir_; }

  void SetUp() override {
    tsq::gConfig = tsq::Config{};
    tsq::RemoveRequestVariables();
    tsq::gConfig = tsq::Config{};
  }
  void TearDown() override { tsq::RemoveRequestVariables(); }

  static std::string OwnKey() {
    return kVariableKey + "\\" + std::to_string(platform::ProcessId());
  }
  // What another program reading the store finds under this request's key;
  // false when the key is missing.
  static bool StoredNow(NamedValues* values) {
    platform::Store other(dir_->path() + "/registry.db");
    return other.ReadValues(Hive::LocalMachine, OwnKey(), values);
  }
  static void StoreFromOutside(const NamedValues& values) {
    platform::Store other(dir_->path() + "/registry.db");
    ASSERT_TRUE(other.ReplaceValues(Hive::LocalMachine, OwnKey(), values));
  }
  static std::string Read(const std::string& name) {
    std::string text;
    return tsq::ReadVariable({}, name, &text) ? text : "<missing>";
  }

  static TempDir* dir_;
};

TempDir* RequestVariablesTest::dir_ = nullptr;

TEST_F(RequestVariablesTest, LiveInMemoryUntilWrittenThrough) {
  ASSERT_TRUE(tsq::WriteVariable({}, "count", "1"));
  ASSERT_TRUE(tsq::WriteVariable({}, "Name", "Ann"));
  ASSERT_TRUE(tsq::WriteVariable({}, "COUNT", "2"));
  EXPECT_EQ(Read("count"), "2");
  EXPECT_EQ(Read("name"), "Ann");
  EXPECT_TRUE(tsq::gConfig.VariablesCreated);
  NamedValues stored;
  EXPECT_FALSE(StoredNow(&stored));
}

TEST_F(RequestVariablesTest, WriteThroughShowsThemReadBackTakesChangesAndRemovesTheKey) {
  ASSERT_TRUE(tsq::WriteVariable({}, "count", "1"));
  ASSERT_TRUE(tsq::WriteVariable({}, "name", "Ann"));
  ASSERT_TRUE(tsq::WriteThroughRequestVariables());

  NamedValues stored;
  ASSERT_TRUE(StoredNow(&stored));
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].name, "count");
  EXPECT_EQ(stored[0].data, "1");
  EXPECT_EQ(stored[1].name, "name");
  EXPECT_EQ(stored[1].data, "Ann");

  // The command changes one, adds one and drops one.
  StoreFromOutside({{"count", "5"}, {"added", "x"}});
  ASSERT_TRUE(tsq::ReadBackRequestVariables());
  EXPECT_EQ(Read("count"), "5");
  EXPECT_EQ(Read("added"), "x");
  EXPECT_EQ(Read("name"), "<missing>");
  EXPECT_FALSE(StoredNow(&stored));

  // Later changes stay in memory again.
  ASSERT_TRUE(tsq::UpdateVariable({}, "count", [](const std::optional<std::string>& now) {
    return std::optional<std::string>(std::to_string(std::stoi(*now) + 1));
  }));
  EXPECT_EQ(Read("count"), "6");
  EXPECT_FALSE(StoredNow(&stored));
}

TEST_F(RequestVariablesTest, VariablesMadeByTheCallAreTheRequestsAfterwards) {
  ASSERT_TRUE(tsq::WriteThroughRequestVariables());
  NamedValues stored;
  EXPECT_FALSE(StoredNow(&stored));
  StoreFromOutside({{"fromApp", "42"}});
  ASSERT_TRUE(tsq::ReadBackRequestVariables());
  EXPECT_EQ(Read("FROMAPP"), "42");
  EXPECT_TRUE(tsq::gConfig.VariablesCreated);
  EXPECT_FALSE(StoredNow(&stored));
}

TEST_F(RequestVariablesTest, LeftoverKeyOfTheSameIdIsNeverShownNorTaken) {
  StoreFromOutside({{"old", "leaked"}});
  EXPECT_EQ(Read("old"), "<missing>");
  // With no variables of its own the request shows an empty store.
  ASSERT_TRUE(tsq::WriteThroughRequestVariables());
  NamedValues stored;
  EXPECT_FALSE(StoredNow(&stored));
  ASSERT_TRUE(tsq::ReadBackRequestVariables());
  EXPECT_EQ(Read("old"), "<missing>");

  // With variables, the key holds exactly them.
  StoreFromOutside({{"old", "leaked"}});
  ASSERT_TRUE(tsq::WriteVariable({}, "new", "1"));
  ASSERT_TRUE(tsq::WriteThroughRequestVariables());
  ASSERT_TRUE(StoredNow(&stored));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].name, "new");
  ASSERT_TRUE(tsq::ReadBackRequestVariables());
  EXPECT_EQ(Read("old"), "<missing>");
}

TEST_F(RequestVariablesTest, EndOfRequestLeavesNothing) {
  ASSERT_TRUE(tsq::WriteVariable({}, "a", "1"));
  // A call that never came back to read them (the request ended first).
  ASSERT_TRUE(tsq::WriteThroughRequestVariables());
  tsq::RemoveRequestVariables();
  NamedValues stored;
  EXPECT_FALSE(StoredNow(&stored));
  EXPECT_EQ(Read("a"), "<missing>");

  // A leftover of an earlier process with this id goes with a request that
  // made variables.
  StoreFromOutside({{"old", "leaked"}});
  ASSERT_TRUE(tsq::WriteVariable({}, "b", "2"));
  tsq::RemoveRequestVariables();
  EXPECT_FALSE(StoredNow(&stored));
}

TEST_F(RequestVariablesTest, ReadBackWithoutWriteThroughKeepsMemory) {
  ASSERT_TRUE(tsq::WriteVariable({}, "a", "1"));
  StoreFromOutside({{"a", "other"}});
  EXPECT_FALSE(tsq::ReadBackRequestVariables());
  EXPECT_EQ(Read("a"), "1");
}

}  // namespace
}  // namespace tsqtest
