/*
 * Checks the backslash-path key/value store: case-insensitive key and value names, separate hives,
 * enumeration in creation order, buffer-size rules, limits on deletion, read-modify-write across
 * processes, read-only access and the size of the write-ahead log. A fixture gives each test a
 * fresh temporary folder and creates one Store there on first use. Tests that need another
 * connection, such as forked children or a reader after a reset, open their own Store on the same
 * path. The helpers collect every value or subkey of a key by calling the enumeration methods with
 * rising indexes until one fails.
 */
#include "platform/store.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

using platform::Hive;
using platform::Store;
using platform::StoreKey;

using ValueList = std::vector<std::pair<std::string, std::string>>;

// Collects name/data pairs in index order until EnumValue fails at the first index past the end.
// SIZE_MAX as both buffer limits means no entry is refused for its length, so a false return here
// only marks the end of the key.
ValueList AllValues(Store& store, StoreKey key) {
  ValueList values;
  std::string name, data;
  for (int i = 0; store.EnumValue(key, i, &name, SIZE_MAX, &data, SIZE_MAX); ++i) {
    values.emplace_back(name, data);
  }
  return values;
}

// Same walk over subkey names; a key without children gives an empty vector.
std::vector<std::string> AllSubkeys(Store& store, StoreKey key) {
  std::vector<std::string> names;
  std::string name;
  for (int i = 0; store.EnumKey(key, i, &name); ++i) names.push_back(name);
  return names;
}

// Runs `body` in `count` child processes at once; each returns its exit
// code. Returns the codes. Children get their own Store: a connection must
// not cross a fork.
template <typename Body>
std::vector<int> RunInChildren(int count, Body body) {
  std::vector<pid_t> children;
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    // The child leaves through _exit, so it never returns into the loop to fork children of its
    // own and runs no exit handlers inherited from the test process.
    if (pid == 0) _exit(body(i));
    children.push_back(pid);
  }
  std::vector<int> codes;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, as a shell does, so it can
    // never read as exit code 0.
    codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  return codes;
}

// store_ stays null until Created() is first called; tests reset it to close that connection
// before another Store opens the same file.
class StoreTest : public ::testing::Test {
 protected:
  // dir_ is declared before path_, so it is already built when its path is read here.
  StoreTest() : path_(dir_.path() + "/registry.db") {}

  // A created store at path_.
  Store& Created() {
    if (!store_) {
      store_ = std::make_unique<Store>(path_);
      // Only the first call creates; later calls hand back the same object.
      EXPECT_TRUE(store_->Create());
    }
    return *store_;
  }

  StoreKey MakeKey(std::string_view path, Hive hive = Hive::LocalMachine) {
    StoreKey key;
    // CreateKey also makes missing parents: the first test opens SOFTWARE after creating only a
    // deeper path.
    EXPECT_TRUE(Created().CreateKey(hive, path, &key)) << path;
    return key;
  }

  tsqtest::TempDir dir_;
  std::string path_;
  std::unique_ptr<Store> store_;
};

TEST_F(StoreTest, KeyPathsIgnoreCaseAndEmptyComponents) {
  StoreKey config = MakeKey("SOFTWARE\\Tessarine\\Config");
  Store& store = Created();
  // Lowercase, a leading separator, a doubled separator and trailing separators must all resolve
  // to the id of the one key.
  for (std::string_view spelling :
       {"software\\TESSARINE\\config", "\\SOFTWARE\\\\Tessarine\\Config\\", "SOFTWARE\\Tessarine\\Config\\\\"}) {
    StoreKey opened;
    ASSERT_TRUE(store.OpenKey(Hive::LocalMachine, spelling, &opened)) << spelling;
    EXPECT_EQ(opened.id, config.id) << spelling;
  }
  // Creating under another spelling finds the same key instead of a twin.
  StoreKey again = MakeKey("software\\tessarine\\CONFIG");
  EXPECT_EQ(again.id, config.id);
  StoreKey software;
  ASSERT_TRUE(store.OpenKey(Hive::LocalMachine, "SOFTWARE", &software));
  // SOFTWARE has exactly one child, and the child keeps the spelling it was first created with.
  EXPECT_EQ(AllSubkeys(store, software), std::vector<std::string>{"Tessarine"});

  // Only the backslash separates; a slash is part of a name.
  StoreKey slashed;
  EXPECT_FALSE(store.OpenKey(Hive::LocalMachine, "SOFTWARE/Tessarine", &slashed));
}

TEST_F(StoreTest, ValueNamesIgnoreCaseAndKeepTheirFirstSpelling) {
  StoreKey key = MakeKey("SOFTWARE\\Tessarine\\Config");
  Store& store = Created();
  ASSERT_TRUE(store.SetValue(key, "DocumentRoot", "/srv/www"));
  // The same name in other letter case replaces the data of the existing value instead of adding a
  // second one.
  ASSERT_TRUE(store.SetValue(key, "DOCUMENTROOT", "/srv/other"));
  std::string data;
  ASSERT_TRUE(store.QueryValue(key, "documentroot", &data));
  EXPECT_EQ(data, "/srv/other");
  // Enumeration shows the first spelling with the latest data.
  EXPECT_EQ(AllValues(store, key), (ValueList{{"DocumentRoot", "/srv/other"}}));
}

TEST_F(StoreTest, MissingKeysFailAndHivesAreSeparate) {
  StoreKey machine = MakeKey("SOFTWARE\\Tessarine");
  Store& store = Created();
  ASSERT_TRUE(store.SetValue(machine, "Where", "machine"));

  StoreKey key;
  EXPECT_FALSE(store.OpenKey(Hive::LocalMachine, "SOFTWARE\\Missing", &key));
  // The handle converts to bool, and it stays false after a failed open.
  EXPECT_FALSE(key);
  EXPECT_FALSE(store.OpenKey(Hive::LocalMachine, "SOFTWARE\\Tessarine\\Config", &key));
  // The same path under CurrentUser belongs to another tree, which has not been created yet.
  EXPECT_FALSE(store.OpenKey(Hive::CurrentUser, "SOFTWARE\\Tessarine", &key));
  EXPECT_FALSE(store.DeleteKey(Hive::LocalMachine, "SOFTWARE\\Missing"));

  StoreKey user = MakeKey("SOFTWARE\\Tessarine", Hive::CurrentUser);
  // The two hives give the same path different key ids.
  EXPECT_NE(user.id, machine.id);
  std::string data;
  EXPECT_FALSE(store.QueryValue(user, "Where", &data));
  ASSERT_TRUE(store.SetValue(user, "Where", "user"));
  // Writing the user value leaves the machine value as it was.
  ASSERT_TRUE(store.QueryValue(machine, "Where", &data));
  EXPECT_EQ(data, "machine");
}

TEST_F(StoreTest, MissingStoreFileHasNoKeysAndIsNotCreatedByUse) {
  Store store(path_);
  StoreKey key;
  EXPECT_FALSE(store.OpenKey(Hive::LocalMachine, "", &key));
  EXPECT_FALSE(store.OpenKey(Hive::LocalMachine, "SOFTWARE", &key));
  EXPECT_FALSE(store.CreateKey(Hive::LocalMachine, "SOFTWARE", &key));
  // StoreKey{1} is a made-up id. Without a file no key exists, so writes through it must fail.
  EXPECT_FALSE(store.SetValue(StoreKey{1}, "Name", "data"));
  EXPECT_FALSE(store.UpdateValue(StoreKey{1}, "Name", [](auto&) { return std::string("x"); }));
  // None of the failed calls above may leave a file behind.
  EXPECT_FALSE(dir_.Exists("registry.db"));

  // Created later, the same object sees it.
  ASSERT_TRUE(store.Create());
  EXPECT_TRUE(store.CreateKey(Hive::LocalMachine, "SOFTWARE", &key));
}

TEST_F(StoreTest, UnreadableStoreFilesHaveNoKeys) {
  dir_.Write("garbage.db", "this is not a database file, just some text in its place\n");
  dir_.Write("empty.db", "");
  for (const char* name : {"garbage.db", "empty.db"}) {
    Store store(dir_.path() + "/" + name);
    StoreKey key;
    EXPECT_FALSE(store.OpenKey(Hive::LocalMachine, "", &key)) << name;
    EXPECT_FALSE(store.OpenKey(Hive::LocalMachine, "SOFTWARE", &key)) << name;
  }
  Store store(dir_.path() + "/no/such/folder/registry.db");
  // Create does not make missing folders; it fails instead.
  EXPECT_FALSE(store.Create());
}

TEST_F(StoreTest, CreateKeepsAnExistingStore) {
  StoreKey key = MakeKey("SOFTWARE\\Tessarine");
  ASSERT_TRUE(Created().SetValue(key, "Kept", "yes"));
  // Closes the fixture's connection before a second Store opens the file.
  store_.reset();

  Store again(path_);
  // Create on a file that already exists must keep its keys and values.
  ASSERT_TRUE(again.Create());
  StoreKey reopened;
  ASSERT_TRUE(again.OpenKey(Hive::LocalMachine, "SOFTWARE\\Tessarine", &reopened));
  std::string data;
  ASSERT_TRUE(again.QueryValue(reopened, "Kept", &data));
  EXPECT_EQ(data, "yes");
}

TEST_F(StoreTest, EnumerationFollowsCreationOrder) {
  StoreKey key = MakeKey("SOFTWARE\\Order");
  Store& store = Created();
  for (const char* name : {"zeta", "alpha", "mid"}) ASSERT_TRUE(store.SetValue(key, name, name));
  // Renaming by case keeps both the value's place and its first spelling.
  ASSERT_TRUE(store.SetValue(key, "ALPHA", "replaced"));
  EXPECT_EQ(AllValues(store, key),
            (ValueList{{"zeta", "zeta"}, {"alpha", "replaced"}, {"mid", "mid"}}));

  ASSERT_TRUE(store.DeleteValue(key, "zeta"));
  EXPECT_FALSE(store.DeleteValue(key, "zeta"));
  // A value deleted and then set again moves to the end of the order.
  ASSERT_TRUE(store.SetValue(key, "zeta", "back"));
  EXPECT_EQ(AllValues(store, key),
            (ValueList{{"alpha", "replaced"}, {"mid", "mid"}, {"zeta", "back"}}));

  std::string name, data;
  EXPECT_FALSE(store.EnumValue(key, 3, &name, SIZE_MAX, &data, SIZE_MAX));
  // Both a negative index and the first index past the end fail.
  EXPECT_FALSE(store.EnumValue(key, -1, &name, SIZE_MAX, &data, SIZE_MAX));

  for (const char* child : {"Zed", "Able", "Mid"}) MakeKey(std::string("SOFTWARE\\Order\\") + child);
  EXPECT_EQ(AllSubkeys(store, key), (std::vector<std::string>{"Zed", "Able", "Mid"}));
  EXPECT_FALSE(store.EnumKey(key, 3, &name));
}

TEST_F(StoreTest, BuffersMustHoldTheTextAndItsZero) {
  StoreKey key = MakeKey("SOFTWARE\\Sizes");
  Store& store = Created();
  ASSERT_TRUE(store.SetValue(key, "four", "abcd"));
  ASSERT_TRUE(store.SetValue(key, "nothing", ""));

  struct Case {
    const char* name;
    size_t dataSize;
    bool fits;
  };
  // Each buffer needs the text plus one byte for a terminating zero: "abcd" fits in 5 bytes but
  // not in 4, and "" fits in 1 but not in 0.
  for (const Case& c : {Case{"four", 5, true}, Case{"four", 4, false}, Case{"four", 0, false},
                        Case{"nothing", 1, true}, Case{"nothing", 0, false}}) {
    std::string data = "untouched";
    EXPECT_EQ(store.QueryValue(key, c.name, &data, c.dataSize), c.fits) << c.name << " " << c.dataSize;
    // A refused query must leave the output string untouched.
    EXPECT_EQ(data, c.fits ? (std::string(c.name) == "four" ? "abcd" : "") : "untouched");
  }

  // EnumValue applies the rule to the name ("four": 5 bytes) and the data.
  std::string name, data;
  EXPECT_TRUE(store.EnumValue(key, 0, &name, 5, &data, 5));
  EXPECT_FALSE(store.EnumValue(key, 0, &name, 4, &data, 5));
  EXPECT_FALSE(store.EnumValue(key, 0, &name, 5, &data, 4));
}

TEST_F(StoreTest, KeysWithSubkeysAreNotDeleted) {
  StoreKey parent = MakeKey("SOFTWARE\\Parent");
  MakeKey("SOFTWARE\\Parent\\Child");
  Store& store = Created();
  ASSERT_TRUE(store.SetValue(parent, "Name", "old"));

  // A key that still has a child is refused and stays openable.
  EXPECT_FALSE(store.DeleteKey(Hive::LocalMachine, "SOFTWARE\\Parent"));
  StoreKey still;
  EXPECT_TRUE(store.OpenKey(Hive::LocalMachine, "SOFTWARE\\Parent", &still));

  // Paths are matched regardless of case when deleting too.
  ASSERT_TRUE(store.DeleteKey(Hive::LocalMachine, "software\\parent\\child"));
  ASSERT_TRUE(store.DeleteKey(Hive::LocalMachine, "SOFTWARE\\Parent"));
  EXPECT_FALSE(store.OpenKey(Hive::LocalMachine, "SOFTWARE\\Parent", &still));
  // A handle to the deleted key takes no values, and a new key of the same
  // name starts without the old ones.
  EXPECT_FALSE(store.SetValue(parent, "Name", "orphan"));
  StoreKey recreated = MakeKey("SOFTWARE\\Parent");
  EXPECT_TRUE(AllValues(store, recreated).empty());
  // The hive itself stays.
  EXPECT_FALSE(store.DeleteKey(Hive::LocalMachine, ""));
}

TEST_F(StoreTest, UpdateValueSeesTheCurrentTextAndMayDecline) {
  StoreKey key = MakeKey("SOFTWARE\\Counters");
  Store& store = Created();
  // Starts as something other than nullopt, so the check below proves the callback ran and was
  // told no value existed.
  std::optional<std::string> seen = "not called";
  ASSERT_TRUE(store.UpdateValue(key, "Hits", [&](const std::optional<std::string>& current) {
    seen = current;
    return std::optional<std::string>("1");
  }));
  EXPECT_EQ(seen, std::nullopt);

  // A callback that returns nullopt declines: UpdateValue returns false and the stored "1" stays.
  EXPECT_FALSE(store.UpdateValue(key, "Hits", [](auto&) { return std::optional<std::string>(); }));
  std::string data;
  ASSERT_TRUE(store.QueryValue(key, "Hits", &data));
  EXPECT_EQ(data, "1");

  ASSERT_TRUE(store.DeleteKey(Hive::LocalMachine, "SOFTWARE\\Counters"));
  // After the key is deleted, the old handle makes UpdateValue fail.
  EXPECT_FALSE(store.UpdateValue(key, "Hits", [](auto&) { return std::string("2"); }));
}

TEST_F(StoreTest, ConcurrentIncrementsAreNeverLost) {
  MakeKey("SOFTWARE\\Counters");
  constexpr int kProcesses = 6;
  constexpr int kIncrements = 100;
  std::string path = path_;
  std::vector<int> codes = RunInChildren(kProcesses, [&](int) {
    Store store(path);
    StoreKey key;
    // Exit code 3 marks a failed open and 1 a failed update, which the check below reports as a
    // non-zero code.
    if (!store.OpenKey(Hive::LocalMachine, "SOFTWARE\\Counters", &key)) return 3;
    for (int i = 0; i < kIncrements; ++i) {
      bool done = store.UpdateValue(key, "Hits", [](const std::optional<std::string>& current) {
        // A missing value counts as 0, so the first update writes "1".
        return std::to_string((current ? std::stoi(*current) : 0) + 1);
      });
      if (!done) return 1;
    }
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(kProcesses, 0));

  Store reader(path_);
  StoreKey key;
  std::string data;
  ASSERT_TRUE(reader.OpenKey(Hive::LocalMachine, "SOFTWARE\\Counters", &key));
  ASSERT_TRUE(reader.QueryValue(key, "Hits", &data));
  // 6 processes × 100 increments must give exactly 600; any update lost between the read and the
  // write leaves a smaller number.
  EXPECT_EQ(data, std::to_string(kProcesses * kIncrements));
}

TEST_F(StoreTest, ConcurrentWritersNeverFailReadersOrTearValues) {
  StoreKey shared = MakeKey("SOFTWARE\\Shared");
  constexpr size_t kLength = 4000;
  // Text starts as 4000 'a's; writer children 0, 1 and 2 replace it with 4000 of 'b', 'c' or 'd'.
  ASSERT_TRUE(Created().SetValue(shared, "Text", std::string(kLength, 'a')));
  std::string path = path_;
  // Children 0-2 write (a whole value of one repeated letter, plus values
  // and keys of their own); children 3-5 read and check each value is whole.
  std::vector<int> codes = RunInChildren(6, [&](int child) {
    Store store(path);
    StoreKey key;
    if (!store.OpenKey(Hive::LocalMachine, "SOFTWARE\\Shared", &key)) return 3;
    for (int i = 0; i < 150; ++i) {
      if (child < 3) {
        std::string own = "w" + std::to_string(child) + "-" + std::to_string(i);
        StoreKey created;
        if (!store.SetValue(key, "Text", std::string(kLength, static_cast<char>('b' + child))) ||
            !store.SetValue(key, own, own) ||
            !store.CreateKey(Hive::LocalMachine, "SOFTWARE\\Shared\\" + own, &created)) {
          return 1;
        }
      } else {
        std::string data;
        if (!store.QueryValue(key, "Text", &data)) return 1;
        // The size test runs first, so data[0] is only read on a full-length string; any byte
        // unlike the first means two writers' letters were mixed.
        if (data.size() != kLength || data.find_first_not_of(data[0]) != std::string::npos) return 2;
      }
    }
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(6, 0)) << "1: a call failed, 2: a torn value";
  // One Text value plus one own value per writer per round: 1 + 3 × 150 = 451.
  EXPECT_EQ(AllValues(Created(), shared).size(), 1u + 3 * 150);
}

// A reader without write access to the file or its folder, as a CGI program
// running under another account than the store's owner.
TEST_F(StoreTest, ReadsWorkWithoutWriteAccess) {
  StoreKey key = MakeKey("SOFTWARE\\Tessarine\\Config");
  ASSERT_TRUE(Created().SetValue(key, "Name", "value"));
  store_.reset();
  // With the file read-only and the folder without write permission, no write to the file and no
  // new file beside it is possible.
  ASSERT_EQ(chmod(path_.c_str(), 0444), 0);
  ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
  std::string path = path_;
  std::vector<int> codes = RunInChildren(1, [&](int) {
    // Permission bits do not stop root, so a root child switches group and user first, the group
    // before the user because dropping the user first removes the right to change the group; exit
    // 10 if either step fails.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
    Store store(path);
    StoreKey opened;
    std::string data;
    if (!store.OpenKey(Hive::LocalMachine, "software\\tessarine\\config", &opened)) return 1;
    if (!store.QueryValue(opened, "Name", &data) || data != "value") return 2;
    // Codes 3 and 4 mean a write was accepted although the file is read-only.
    if (store.SetValue(opened, "Name", "changed")) return 3;
    if (store.CreateKey(Hive::LocalMachine, "SOFTWARE\\New", &opened)) return 4;
    return 0;
  });
  // Gives the folder back its write bit, which removing its contents needs.
  chmod(dir_.path().c_str(), 0700);
  EXPECT_EQ(codes, std::vector<int>{0}) << "1: open, 2: query, 3/4: a write succeeded";
}

// The -wal file outlives the connection that wrote it (nothing is
// checkpointed, cut or removed at close), and however many writes come, it
// never holds much more than kCheckpointFrames pages.
TEST_F(StoreTest, WriteAheadLogIsKeptBetweenConnectionsAndStaysShort) {
  const std::string wal = path_ + "-wal";
  const std::string group = "SOFTWARE\\Tessarine\\Variable\\Global\\g";
  // Returns -1 while the -wal file does not exist.
  auto walBytes = [&] {
    struct stat info {};
    return stat(wal.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
  };
  auto writeOnce = [&](const std::string& name, const std::string& text) {
    Store writer(path_);  // one process's connection, closed at the end
    StoreKey opened;
    return writer.OpenKey(Hive::LocalMachine, group, &opened) &&
           writer.SetValue(opened, name, text);
  };
  MakeKey(group);
  // Closes the fixture's connection, so every write below goes through a fresh one.
  store_.reset();
  ASSERT_TRUE(writeOnce("first", "1"));
  EXPECT_GT(walBytes(), 0) << "the -wal file was cut or removed at close";

  const long long frameBytes = 4096 + 24;
  long long largest = 0;
  for (int i = 0; i < 200; ++i) {
    // Seven names take turns with data growing up to 199 bytes, so values are both replaced and
    // enlarged.
    ASSERT_TRUE(writeOnce("n" + std::to_string(i % 7), std::string(i, 'x')));
    largest = std::max(largest, walBytes());
  }
  // The bound allows kCheckpointFrames plus four frames of frameBytes each, plus 32 bytes: with N
  // checkpoint frames that is 32 + (N + 4) × 4120 bytes.
  EXPECT_LE(largest, 32 + (platform::kCheckpointFrames + 4) * frameBytes);

  Store reader(path_);
  StoreKey opened;
  std::string data;
  ASSERT_TRUE(reader.OpenKey(Hive::LocalMachine, group, &opened));
  ASSERT_TRUE(reader.QueryValue(opened, "n3", &data));
  EXPECT_EQ(data.size(), 199u);  // written last by i = 199
}

TEST_F(StoreTest, ReplaceValuesMakesTheKeyHoldExactlyThem) {
  StoreKey key = MakeKey("SOFTWARE\\Tessarine\\Variable\\42");
  ASSERT_TRUE(Created().SetValue(key, "old", "1"));
  ASSERT_TRUE(Created().SetValue(key, "kept", "2"));
  // "kept" and "KEPT" name one value: the later data 5 wins, the earlier spelling stays, and "old"
  // is removed because it is not in the list.
  ASSERT_TRUE(Created().ReplaceValues(Hive::LocalMachine, "SOFTWARE\\Tessarine\\Variable\\42",
                                      {{"kept", "3"}, {"new", "4"}, {"KEPT", "5"}}));
  EXPECT_EQ(AllValues(Created(), key), (ValueList{{"kept", "5"}, {"new", "4"}}));
  // A missing key is made with its parents; a hive holds no values.
  ASSERT_TRUE(Created().ReplaceValues(Hive::LocalMachine, "SOFTWARE\\A\\B", {{"x", "y"}}));
  StoreKey made;
  ASSERT_TRUE(Created().OpenKey(Hive::LocalMachine, "SOFTWARE\\A\\B", &made));
  EXPECT_EQ(AllValues(Created(), made), (ValueList{{"x", "y"}}));
  EXPECT_FALSE(Created().ReplaceValues(Hive::LocalMachine, "", {{"x", "y"}}));
}

TEST(SplitHiveTest, PrefixesSelectTheHive) {
  struct Case {
    std::string_view full;
    Hive hive;
    std::string_view rest;
  };
  for (const Case& c : {
           Case{"HKEY_LOCAL_MACHINE\\SOFTWARE\\X", Hive::LocalMachine, "SOFTWARE\\X"},
           Case{"hklm\\SOFTWARE", Hive::LocalMachine, "SOFTWARE"},
           Case{"HKEY_CURRENT_USER\\SOFTWARE", Hive::CurrentUser, "SOFTWARE"},
           Case{"Hkcu\\SOFTWARE\\X", Hive::CurrentUser, "SOFTWARE\\X"},
           Case{"SOFTWARE\\X", Hive::LocalMachine, "SOFTWARE\\X"},
           Case{"HKCU", Hive::LocalMachine, "HKCU"},
           Case{"HKCUX\\Y", Hive::LocalMachine, "HKCUX\\Y"},
       }) {
    std::string_view rest;
    EXPECT_EQ(platform::SplitHive(c.full, &rest), c.hive) << c.full;
    EXPECT_EQ(rest, c.rest) << c.full;
  }
}

TEST(DefaultStorePathTest, EnvironmentOverridesTheDefault) {
  setenv("TESSARINE_REGISTRY", "/tmp/elsewhere.db", 1);
  EXPECT_EQ(platform::DefaultStorePath(), "/tmp/elsewhere.db");
  // An empty variable counts as unset, so the built-in path is used.
  setenv("TESSARINE_REGISTRY", "", 1);
  EXPECT_EQ(platform::DefaultStorePath(), "/var/lib/tessarine/registry.db");
  unsetenv("TESSARINE_REGISTRY");
  EXPECT_EQ(platform::DefaultStorePath(), "/var/lib/tessarine/registry.db");
}

}  // namespace
