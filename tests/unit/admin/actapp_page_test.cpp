// The Action Apps page: the two lists, install, remove and edit against a
// store file, and setup libraries run in a child process.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "admin/model/actapp_page.h"
#include "admin_fixture.h"
#include "platform/child_process.h"

namespace {

using namespace tsqadmin;
using tsqtest::AdminStoreTest;
using tsqtest::ValueList;

// Offered apps are stored key name to macro name; kInstalled holds the reverse, macro name to key
// name, as the loading test checks on both lists.
constexpr const char* kApps = "SOFTWARE\\Tessarine\\Action Apps";
constexpr const char* kInstalled = "SOFTWARE\\Tessarine\\Action Apps\\Installed";
// Used both as a value name under kApps and as the name of the fax app's own subkey, and checked
// to come back unchanged as keyName.
constexpr const char* kFaxKey = "ZedEvezore Rez/Arari";

// Runs setup libraries through this test program itself (see main below).
class ActAppPageTest : public AdminStoreTest {
 protected:
  // runner is declared before page, so it is built first and page gets a ready reference. It
  // starts this same program, which main below turns into the setup helper. The marker path goes
  // into the environment, which the child inherits, so the marker setup library can leave the file
  // that SetupRan looks for.
  ActAppPageTest() : runner(platform::OwnProgramPath()), page(*store, dialogs, runner) {
    setenv("TSQ_SETUP_MARKER_FILE", marker().c_str(), 1);
  }
  std::string marker() const { return dir.path() + "/marker"; }
  bool SetupRan() const { return std::filesystem::exists(marker()); }
  // Offers two apps, but only the fax app gets a subkey, holding appValues; Put creates that
  // subkey even when appValues is empty.
  void OfferFax(const ValueList& appValues) {
    Put(kApps, {{kFaxKey, "FAX"}, {"Other App", "OTHER"}});
    Put(std::string(kApps) + "\\" + kFaxKey, appValues);
  }
  // Loading shows the immediate-effect notice first, so it is cleared here and later checks see
  // only the messages of the action under test.
  void Open() {
    page.LoadAppLists();
    dialogs.messages.clear();
  }
  // Looks up by macro name so tests do not rest on list order; -1 when no row has that macro.
  int AvailableIndex(const std::string& macro) {
    for (size_t i = 0; i < page.Available.size(); ++i)
      if (page.Available[i].macroName == macro) return static_cast<int>(i);
    return -1;
  }

  ChildSetupRunner runner;
  ActAppPage page;
};

TEST_F(ActAppPageTest, LoadingShowsTheNoticeAndBothLists) {
  OfferFax({});
  Put(kInstalled, {{"OTHER", "Other App"}});
  page.LoadAppLists();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kImmediateNotice});
  ASSERT_EQ(page.Available.size(), 2u);
  EXPECT_EQ(page.Available[0].macroName, "FAX");
  EXPECT_EQ(page.Available[0].keyName, kFaxKey);
  ASSERT_EQ(page.Installed.size(), 1u);
  EXPECT_EQ(page.Installed[0].macroName, "OTHER");
  EXPECT_EQ(page.Installed[0].keyName, "Other App");

  // Selecting an available row sets SelectedApp to its key name; moving focus to the installed
  // list clears both that name and the available selection.
  page.SelectAvailable(0);
  EXPECT_EQ(page.SelectedApp, kFaxKey);
  page.InstalledGotFocus();
  EXPECT_EQ(page.SelectedApp, "");
  EXPECT_FALSE(page.AvailableSelection);
}

TEST_F(ActAppPageTest, MissingKeysAreReportedAndLeaveTheListsEmpty) {
  // The fixture's open store is dropped first, a separate writer deletes both keys, and only then
  // is a reader opened for a fresh page. Each missing key adds one message after the notice, so
  // two identical messages follow it.
  store = nullptr;
  platform::Store writer(storePath);
  ASSERT_TRUE(writer.DeleteKey(platform::Hive::LocalMachine, kInstalled));
  ASSERT_TRUE(writer.DeleteKey(platform::Hive::LocalMachine, kApps));
  platform::Store reader(storePath);
  ActAppPage fresh(reader, dialogs, runner);
  fresh.LoadAppLists();
  EXPECT_EQ(dialogs.messages,
            (std::vector<std::string>{kImmediateNotice, "Unable To Open Registry To Read Configuration",
                                      "Unable To Open Registry To Read Configuration"}));
  EXPECT_TRUE(fresh.Available.empty());
  EXPECT_TRUE(fresh.Installed.empty());
}

TEST_F(ActAppPageTest, InstallRunsTheSetupLibraryAndWritesTheInstalledValue) {
  OfferFax({{"App", "/opt/fax.so"}, {"setup", TSQ_SETUP_MARKER_LIBRARY}});
  Open();
  page.SelectAvailable(AvailableIndex("FAX"));
  page.InstallApp();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(SetupRan());
  // The installed value is written macro name to key name, and the new row becomes the installed
  // selection while the available one is cleared.
  EXPECT_EQ(Values(kInstalled), (ValueList{{"FAX", kFaxKey}}));
  ASSERT_EQ(page.Installed.size(), 1u);
  EXPECT_EQ(page.Installed[0].keyName, kFaxKey);
  EXPECT_EQ(page.InstalledSelection, 0u);
  EXPECT_FALSE(page.AvailableSelection);

  // A second install is refused and writes nothing.
  page.SelectAvailable(AvailableIndex("FAX"));
  page.InstallApp();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kAlreadyInstalledMessage});
  EXPECT_EQ(page.Installed.size(), 1u);
  EXPECT_EQ(Values(kInstalled).size(), 1u);
}

TEST_F(ActAppPageTest, InstallWithNothingSelectedIsRefused) {
  OfferFax({});
  Open();
  page.InstallApp();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kNoAvailableSelectedMessage});
  EXPECT_TRUE(Values(kInstalled).empty());
}

// One setup value for the fax app, with the messages expected from installing and then editing it;
// as the cases show, a missing setup value is reported only on edit, and an empty path on neither.
struct SetupCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> appValues;  // empty: no app key
  std::vector<std::string> installMessages;
  std::vector<std::string> editMessages;
};

TEST_F(ActAppPageTest, BadSetupLibrariesAreReportedAndTheAppInstallsAllTheSame) {
  const std::string missing = dir.path() + "/missing.so";
  const std::string notLibrary = dir.Write("text.so", "not a library");
  const SetupCase cases[] = {
      {"no setup value", {{"App", "x"}}, {}, {kNoSetupMessage}},
      {"empty path", {{"setup", ""}}, {}, {}},
      {"missing file", {{"setup", missing}}, {kSetupNotFoundMessage}, {kSetupNotFoundMessage}},
      {"not a library", {{"setup", notLibrary}}, {kSetupNotFoundMessage}, {kSetupNotFoundMessage}},
      {"crashes while loaded", {{"setup", TSQ_SETUP_CRASH_LIBRARY}}, {kSetupFailedMessage},
       {kSetupFailedMessage}},
  };
  // Each pass removes what the previous one left, the fax subkey and the FAX installed value, so
  // every case starts from the same store. The subkey delete goes unchecked since on the first
  // pass there may be nothing to delete, while the Installed key is asserted to exist.
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    store = nullptr;
    platform::Store writer(storePath);
    writer.DeleteKey(platform::Hive::LocalMachine, std::string(kApps) + "\\" + kFaxKey);
    platform::StoreKey installed;
    ASSERT_TRUE(writer.OpenKey(platform::Hive::LocalMachine, kInstalled, &installed));
    writer.DeleteValue(installed, "FAX");
    OfferFax(c.appValues);
    platform::Store reader(storePath);
    ActAppPage fresh(reader, dialogs, runner);
    fresh.LoadAppLists();
    dialogs.messages.clear();

    fresh.SelectAvailable(0);
    fresh.InstallApp();
    EXPECT_EQ(dialogs.messages, c.installMessages);
    EXPECT_EQ(Values(kInstalled), (ValueList{{"FAX", kFaxKey}}));

    dialogs.messages.clear();
    fresh.SelectInstalled(0);
    fresh.EditApp();
    EXPECT_EQ(dialogs.messages, c.editMessages);
    dialogs.messages.clear();
  }
}

TEST_F(ActAppPageTest, EditRunsTheSetupOfTheSelectedInstalledApp) {
  OfferFax({{"setup", TSQ_SETUP_MARKER_LIBRARY}});
  Put(kInstalled, {{"FAX", kFaxKey}});
  Open();
  page.EditApp();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kNoInstalledSelectedMessage});
  EXPECT_FALSE(SetupRan());
  dialogs.messages.clear();
  page.SelectInstalled(0);
  page.EditApp();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(SetupRan());
}

TEST_F(ActAppPageTest, RemoveDeletesOnlyTheInstalledValue) {
  OfferFax({});
  Put(kInstalled, {{"OTHER", "Other App"}, {"FAX", kFaxKey}});
  Open();
  page.SelectInstalled(1);
  page.RemoveApp();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_EQ(Values(kInstalled), (ValueList{{"OTHER", "Other App"}}));
  EXPECT_EQ(Values(kApps).size(), 2u);  // still offered
  ASSERT_EQ(page.Installed.size(), 1u);
  // Removing clears the selection, which is why pressing Remove again below has nothing to remove.
  EXPECT_EQ(page.SelectedApp, "");

  // Pressed again: the box is empty, nothing is removed.
  page.RemoveApp();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{kNothingToRemoveMessage});
  EXPECT_EQ(page.Installed.size(), 1u);
  EXPECT_EQ(Values(kInstalled).size(), 1u);
}

TEST_F(ActAppPageTest, RemoveOfAValueAlreadyGoneTidiesTheList) {
  Put(kInstalled, {{"FAX", kFaxKey}});
  Open();
  {
    // A second store deletes the value behind the page's back; removing it afterwards is not
    // reported and still drops the row.
    platform::Store other(storePath);
    platform::StoreKey key;
    ASSERT_TRUE(other.OpenKey(platform::Hive::LocalMachine, kInstalled, &key));
    ASSERT_TRUE(other.DeleteValue(key, "FAX"));
  }
  page.SelectInstalled(0);
  page.RemoveApp();
  EXPECT_TRUE(dialogs.messages.empty());
  EXPECT_TRUE(page.Installed.empty());
}

TEST_F(ActAppPageTest, RemoveWhenTheInstalledKeyIsGoneKeepsTheEntry) {
  Put(kInstalled, {{"FAX", kFaxKey}});
  Open();
  // Deleting the whole key, unlike one value, makes removal fail with a message naming the macro,
  // and the row stays.
  ASSERT_TRUE(platform::Store(storePath).DeleteKey(platform::Hive::LocalMachine, kInstalled));
  page.SelectInstalled(0);
  page.RemoveApp();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{RemoveFailedMessage("FAX")});
  EXPECT_EQ(page.Installed.size(), 1u);
}

TEST_F(ActAppPageTest, UnwritableStoreRefusesInstallAndRemoveWithTheirMessages) {
  OfferFax({});
  Put(kInstalled, {{"OTHER", "Other App"}});
  Open();
  // Read-only from now on: every write fails.
  std::filesystem::permissions(storePath, std::filesystem::perms::owner_read,
                               std::filesystem::perm_options::replace);
  if (access(storePath.c_str(), W_OK) == 0) GTEST_SKIP() << "root writes read-only files";
  platform::Store readOnly(storePath);
  ActAppPage locked(readOnly, dialogs, runner);
  locked.LoadAppLists();
  dialogs.messages.clear();
  locked.SelectAvailable(0);
  locked.InstallApp();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{SetUpFailedMessage("FAX")});
  EXPECT_EQ(locked.Installed.size(), 1u);  // the list stays in step with the store
  dialogs.messages.clear();
  locked.SelectInstalled(0);
  locked.RemoveApp();
  EXPECT_EQ(dialogs.messages, std::vector<std::string>{RemoveFailedMessage("OTHER")});
  EXPECT_EQ(locked.Installed.size(), 1u);
}

}  // namespace

// Started again as `admin_model_test --run-setup PATH`, the program plays the
// configuration manager's setup helper.
int main(int argc, char** argv) {
  // Checked before gtest starts, so the option and path never reach gtest's parser; the helper's
  // return value becomes the child's exit status.
  if (argc == 3 && std::string(argv[1]) == tsqadmin::ChildSetupRunner::kOption)
    return tsqadmin::RunSetupLibrary(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
