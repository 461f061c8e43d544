// The key snapshot beside the store: what ReadKeySnapshot gives must always
// be what ReadValues gives, whoever changed the store and however.
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/store.h"
#include "support/program_run.h"

namespace {

using platform::Hive;
using platform::Store;
using platform::StoreKey;
using Values = std::vector<Store::NamedValue>;

// The key that the fixture fills and every test reads through both ways. Other keys and the other
// hive check what the snapshot does not cover.
constexpr char kKey[] = "SOFTWARE\\Tessarine\\Config";

// Keeps only name and data, in order, so two reads can be compared with one EXPECT_EQ.
std::vector<std::pair<std::string, std::string>> Pairs(const Values& values) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const auto& value : values) pairs.emplace_back(value.name, value.data);
  return pairs;
}

// Each test gets a fresh store whose config key holds four values, plus one value under another
// key. The snapshot is expected at the store path with "-snapshot" added.
class StoreSnapshotTest : public ::testing::Test {
 protected:
  // dir_ is declared before path_ and snapshot_, so it is constructed first and its path can be
  // used here.
  StoreSnapshotTest() : path_(dir_.path() + "/registry.db"), snapshot_(path_ + "-snapshot") {
    Store store(path_);
    EXPECT_TRUE(store.Create());
    StoreKey key;
    EXPECT_TRUE(store.CreateKey(Hive::LocalMachine, kKey, &key));
    // The values include an empty one and text with UTF-8, bars, equals signs, a backslash,
    // brackets and a newline. All of them must come back unchanged from the snapshot.
    EXPECT_TRUE(store.SetValues(key, {{"AbsolutePath", "/srv/www"},
                                      {"Empty", ""},
                                      {"Text", "caf\xC3\xA9 | = \\ [[x]]\n"},
                                      {"MacroAction", "off"}}));
    EXPECT_TRUE(store.CreateKey(Hive::LocalMachine, "SOFTWARE\\Other", &key));
    EXPECT_TRUE(store.SetValue(key, "Hits", "1"));
  }

  // What a fresh process reads, both ways; they must agree.
  Values Read() {
    // A new Store object for each read, as in a fresh process, so no state kept by an earlier
    // object hides a stale snapshot.
    Values fromStore, fromSnapshot;
    bool stored = Store(path_).ReadValues(Hive::LocalMachine, kKey, &fromStore);
    bool snapped = Store(path_).ReadKeySnapshot(Hive::LocalMachine, kKey, &fromSnapshot);
    // The success flags must match too, so a missing key is missing both ways.
    EXPECT_EQ(stored, snapped);
    EXPECT_EQ(Pairs(fromSnapshot), Pairs(fromStore));
    // Returns the snapshot's values, so a value checked through Value tests the snapshot path,
    // while the checks above tie it to ReadValues.
    return fromSnapshot;
  }

  // Gives "<missing>" when no value has that name, the marker the write cases use for a removed
  // value.
  std::string Value(const std::string& name) {
    for (const auto& value : Read())
      if (value.name == name) return value.data;
    return "<missing>";
  }

  bool SnapshotExists() const { return std::filesystem::exists(snapshot_); }

  tsqtest::TempDir dir_;
  std::string path_;
  std::string snapshot_;
};

// No snapshot exists until the first read makes one.
TEST_F(StoreSnapshotTest, ReadsWhatTheStoreHoldsAndLeavesASnapshot) {
  EXPECT_FALSE(SnapshotExists());
  Values first = Read();
  ASSERT_EQ(first.size(), 4u);
  // Index 2 is "Text", the third value set.
  EXPECT_EQ(first[2].data, "caf\xC3\xA9 | = \\ [[x]]\n");
  EXPECT_TRUE(SnapshotExists());
  // Another spelling of the key reads the same snapshot.
  Values other;
  // Key paths match without regard to case, and doubled or trailing backslashes make no
  // difference, so this spelling finds the same snapshot.
  ASSERT_TRUE(Store(path_).ReadKeySnapshot(Hive::LocalMachine, "software\\\\TESSARINE\\config\\",
                                           &other));
  EXPECT_EQ(Pairs(other), Pairs(first));
  // Another key, or the same path in the other hive, is not in it.
  Values missing;
  // The same path under CurrentUser is another key: the read fails and leaves the output empty.
  EXPECT_FALSE(Store(path_).ReadKeySnapshot(Hive::CurrentUser, kKey, &missing));
  EXPECT_TRUE(missing.empty());
}

// Each case first reads so that a snapshot exists. The write must then remove it, and the next
// read must show the new value.
TEST_F(StoreSnapshotTest, EveryWriteToTheKeyIsSeenByTheNextRead) {
  struct Case {
    const char* what;
    std::function<bool(Store&, StoreKey)> write;
    std::string name, expected;
  };
  const std::vector<Case> cases = {
      {"SetValue", [](Store& s, StoreKey k) { return s.SetValue(k, "MacroAction", "on"); },
       "MacroAction", "on"},
      {"SetValue new", [](Store& s, StoreKey k) { return s.SetValue(k, "New", "1"); }, "New",
       "1"},
      {"SetValues",
       [](Store& s, StoreKey k) { return s.SetValues(k, {{"AbsolutePath", "/a"}, {"B", "b"}}); },
       "AbsolutePath", "/a"},
      {"DeleteValue", [](Store& s, StoreKey k) { return s.DeleteValue(k, "AbsolutePath"); },
       "AbsolutePath", "<missing>"},
      {"UpdateValue",
       [](Store& s, StoreKey k) {
         // The callback gets the current value and returns the one to store; this one ignores the
         // old empty text.
         return s.UpdateValue(k, "Empty", [](auto&) { return std::string("filled"); });
       },
       "Empty", "filled"},
      {"ReplaceValues",
       [](Store& s, StoreKey) {
         // ReplaceValues names the key by a lower-case path, not the opened handle, and swaps the
         // whole value set, so MacroAction disappears.
         return s.ReplaceValues(Hive::LocalMachine, "software\\tessarine\\config",
                                {{"Only", "this"}});
       },
       "MacroAction", "<missing>"},
  };
  // The cases run in order on one store, so each starts from what the one before left behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Read();
    ASSERT_TRUE(SnapshotExists());
    Store writer(path_);
    StoreKey key;
    ASSERT_TRUE(writer.OpenKey(Hive::LocalMachine, kKey, &key));
    ASSERT_TRUE(c.write(writer, key));
    // The snapshot is removed at write time, not only marked stale.
    EXPECT_FALSE(SnapshotExists()) << "a change to the key leaves the snapshot";
    EXPECT_EQ(Value(c.name), c.expected);
  }

  // A deleted key is missing for both ways of reading.
  Read();
  Store writer(path_);
  // Once the key is deleted, ReadKeySnapshot must fail rather than give the old values.
  ASSERT_TRUE(writer.DeleteKey(Hive::LocalMachine, kKey));
  Values none;
  EXPECT_FALSE(Store(path_).ReadKeySnapshot(Hive::LocalMachine, kKey, &none));
  EXPECT_TRUE(none.empty());
}

TEST_F(StoreSnapshotTest, WritesToOtherKeysKeepTheSnapshot) {
  Read();
  // Equal inode numbers show the snapshot was neither removed nor replaced by a new file.
  struct stat before, after;
  ASSERT_EQ(stat(snapshot_.c_str(), &before), 0);
  Store writer(path_);
  StoreKey other;
  ASSERT_TRUE(writer.OpenKey(Hive::LocalMachine, "SOFTWARE\\Other", &other));
  ASSERT_TRUE(writer.SetValue(other, "Hits", "2"));
  ASSERT_TRUE(writer.UpdateValue(other, "Hits", [](auto&) { return std::string("3"); }));
  ASSERT_EQ(stat(snapshot_.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
}

// Each damaged content is written over the snapshot, and the next read must still match the store.
// Read would also catch the two ways disagreeing.
TEST_F(StoreSnapshotTest, ADamagedOrForeignSnapshotIsIgnoredAndReplaced) {
  Values good = Read();
  std::string bytes;
  {
    std::ifstream in(snapshot_, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The file must be long enough that halving it cuts real content and a byte 20 from the end lies
  // in stored text.
  ASSERT_GT(bytes.size(), 80u);
  std::string flipped = bytes;
  flipped[bytes.size() - 20] ^= 0x01;  // inside the last value's text
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"empty", ""},
      {"cut short", bytes.substr(0, bytes.size() / 2)},
      {"one bit changed", flipped},
      {"text", "AbsolutePath=/\n"},
      {"longer", bytes + "more"},
  };
  for (const auto& [what, content] : damaged) {
    SCOPED_TRACE(what);
    {
      std::ofstream out(snapshot_, std::ios::binary | std::ios::trunc);
      out << content;
    }
    EXPECT_EQ(Pairs(Read()), Pairs(good));
  }
  // A link in its place is not followed.
  std::filesystem::remove(snapshot_);
  // A link to a system file in the snapshot's place is not read as a snapshot, so Read still gives
  // the store's values.
  std::filesystem::create_symlink("/etc/hostname", snapshot_);
  EXPECT_EQ(Pairs(Read()), Pairs(good));
}

// After a snapshot exists, the store file is replaced by another database at the same path. The
// next read must give the new file's value, so a snapshot cannot stand on the path alone.
TEST_F(StoreSnapshotTest, AReplacedStoreFileIsReadAfresh) {
  Read();
  // The store restored from a copy holding other settings: a new file in
  // the same place.
  std::string other = dir_.path() + "/other.db";
  {
    Store store(other);
    ASSERT_TRUE(store.Create());
    ASSERT_TRUE(store.ReplaceValues(Hive::LocalMachine, kKey, {{"AbsolutePath", "/restored"}}));
    // Checkpoint moves the log into the main file before the rename, because the other database's
    // -wal and -shm are deleted below.
    ASSERT_TRUE(store.Checkpoint());
  }
  // The old store's -wal and -shm go too, so no old log is applied to the new file.
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path_ + suffix);
  std::filesystem::rename(other, path_);
  std::filesystem::remove(other + "-wal");
  std::filesystem::remove(other + "-shm");
  EXPECT_EQ(Value("AbsolutePath"), "/restored");
}

// A plain SQLite connection edits the vals table without going through Store, so nothing removes
// the snapshot. Read must notice the change from the store file itself.
TEST_F(StoreSnapshotTest, ChangesByOtherProgramsCountOnceInTheStoreFile) {
  Read();
  // File times may be as coarse as a clock tick: the change comes a few
  // ticks after the snapshot, as an administrator's would.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  // Another SQLite program changes the key and closes, which copies its
  // change into the store file.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE vals SET data = 'edited' WHERE name = 'AbsolutePath'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(Value("AbsolutePath"), "edited");
}

TEST_F(StoreSnapshotTest, TheSnapshotIsNoMoreReadableThanTheStore) {
  // The store is set to 0640 before the first read, and the snapshot made then must have the same
  // mode bits.
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  Read();
  struct stat st;
  ASSERT_EQ(stat(snapshot_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// An open BEGIN IMMEDIATE holds the write lock. ReadKeySnapshot must still give the four values
// within five seconds, and must not write a snapshot while the write is pending.
TEST_F(StoreSnapshotTest, AReaderDoesNotWaitForAWriterAndWritesNoSnapshotMeanwhile) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto start = std::chrono::steady_clock::now();
  Values values;
  EXPECT_TRUE(Store(path_).ReadKeySnapshot(Hive::LocalMachine, kKey, &values));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(values.size(), 4u);
  EXPECT_FALSE(SnapshotExists());
  // Rolling back releases the write lock before the connection closes.
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// A writer counts up while readers read through snapshots: no reader may
// ever see the count go back (an old snapshot put back after a newer
// change), and the last read sees the last write.
TEST_F(StoreSnapshotTest, ConcurrentReadersNeverSeeAnOlderValue) {
  // One writer child sets Count from 1 to 150 while three reader children poll.
  constexpr int kWrites = 150;
  constexpr int kReaders = 3;
  std::string path = path_;
  std::vector<pid_t> children;
  // Child 0 writes and children 1 to kReaders read. Each leaves through _exit so it never returns
  // into the test framework, and exit codes 1 to 4 tell which step failed.
  for (int child = 0; child <= kReaders; ++child) {
    pid_t pid = fork();
    if (pid == 0) {
      if (child == 0) {
        Store store(path);
        StoreKey key;
        if (!store.OpenKey(Hive::LocalMachine, kKey, &key)) _exit(3);
        for (int i = 1; i <= kWrites; ++i)
          if (!store.SetValue(key, "Count", std::to_string(i))) _exit(1);
        _exit(0);
      }
      int seen = 0;
      // A reader stops after 400 rounds or once it has seen 150. A missing Count reads as 0, which
      // passes only while seen is still 0.
      for (int round = 0; round < 400 && seen < kWrites; ++round) {
        Values values;
        if (!Store(path).ReadKeySnapshot(Hive::LocalMachine, kKey, &values)) _exit(4);
        int count = 0;
        for (const auto& value : values)
          if (value.name == "Count") count = std::stoi(value.data);
        // Exit code 2 means a count lower than one already seen, that is, an older snapshot
        // outliving a newer write.
        if (count < seen) _exit(2);
        seen = count;
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  // The parent waits for every child, and each must exit normally with status 0.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }
  // With every child done, both ways of reading must give the last count, 150.
  EXPECT_EQ(Value("Count"), std::to_string(kWrites));
}

}  // namespace
