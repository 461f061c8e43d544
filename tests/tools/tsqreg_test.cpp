// Runs the built tsqreg program against stores in a temporary folder.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/password_hash.h"
#include "support/program_run.h"

namespace {

using tsqtest::RunProgram;
using tsqtest::RunResult;

// Each test gets its own TempDir and a store path inside it; the store file is not there until a
// command creates it.
class TsqregTest : public ::testing::Test {
 protected:
  // store_ is read at call time, so a test that reassigns it redirects every later call.
  RunResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunOn(store_, args, input);
  }
  RunResult RunOn(const std::string& store, const std::vector<std::string>& args,
                  const std::string& input = "") {
    // The environment stays empty, so only the --store option, which comes before the command
    // words, names the store.
    tsqtest::RunOptions options;
    options.args = {"--store", store};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.input = input;
    return RunProgram("tsqreg", options);
  }
  // Standard output of a command that must succeed.
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    RunResult result = Run(args, input);
    // EXPECT rather than ASSERT: a failed command still hands back its output and the test goes
    // on.
    EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
    return result.out;
  }

  tsqtest::TempDir dir_;
  // dir_ is declared before store_, so it is built first and this initializer can use its path.
  std::string store_ = dir_.path() + "/registry.db";
};

TEST_F(TsqregTest, PasswdStoresTheHashOfTheFirstLine) {
  const std::string key = "SOFTWARE\\Tessarine\\Config";
  // Only the first line is hashed: the CR before the line end is not part of the password, while
  // the space and "=" are kept.
  EXPECT_EQ(Run({"passwd"}, "pass word=1\r\nsecond line\n").status, 0);
  std::string hash = Ok({"get", key, "AdminPassword"});
  // get prints the value with a line end; pop_back removes it before the hash is checked.
  hash.pop_back();
  // rfind with position 0 is a prefix test: the stored value begins with "$y$".
  EXPECT_EQ(hash.rfind("$y$", 0), 0u) << hash;
  EXPECT_TRUE(platform::PasswordMatchesHash("pass word=1", hash));
  // Input without a final line end still counts as the first line.
  EXPECT_TRUE(Run({"passwd"}, "no line end").status == 0);
  hash = Ok({"get", key, "AdminPassword"});
  hash.pop_back();
  EXPECT_TRUE(platform::PasswordMatchesHash("no line end", hash));

  // Refused: nothing given, an empty line, a password too long to hash.
  for (const std::string& input :
       {std::string(), std::string("\n"), std::string(platform::kMaxPasswordLength + 1, 'a') + "\n"}) {
    RunResult refused = Run({"passwd"}, input);
    EXPECT_EQ(refused.status, 1) << input.size();
    EXPECT_EQ(refused.err.rfind("tsqreg: ", 0), 0u) << refused.err;
    // After each refusal the hash stored from "no line end" is still there; the comparison
    // includes the line end that get adds.
    EXPECT_EQ(Ok({"get", key, "AdminPassword"}), hash + "\n") << "the stored hash is kept";
  }
  // An extra argument is a usage error (2), kept apart from refused input (1).
  EXPECT_EQ(Run({"passwd", "extra"}).status, 2);
}

// On a terminal passwd prompts on standard error and does not echo what is
// typed.
TEST_F(TsqregTest, PasswdDoesNotEchoOnATerminal) {
  int terminal = -1;
  // forkpty gives the child the terminal side as its standard streams, so tsqreg sees a terminal;
  // the parent reads and writes the other side through `terminal`.
  pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  // A machine without pseudo-terminals has no terminal to test with.
  if (child < 0) GTEST_SKIP() << "no pseudo-terminal available";
  if (child == 0) {
    std::string program = tsqtest::BinPath("tsqreg");
    execl(program.c_str(), "tsqreg", "--store", store_.c_str(), "passwd", nullptr);
    // _exit, not exit, so the forked copy of the test process runs none of its exit handlers or
    // buffered output.
    _exit(127);
  }
  std::string seen;
  char buffer[256];
  // A tsqreg that waits for input it never gets fails the test, not hangs it.
  auto readUntil = [&](const std::string& wanted) {
    while (seen.find(wanted) == std::string::npos) {
      pollfd ready{terminal, POLLIN, 0};
      // Each wait is at most 10 seconds; on a timeout the child is killed and the checks below
      // then fail.
      if (poll(&ready, 1, 10000) != 1) {
        kill(child, SIGKILL);
        return;
      }
      ssize_t got = read(terminal, buffer, sizeof buffer);
      // A read of 0 or less means the child's side has closed.
      if (got <= 0) return;
      seen.append(buffer, static_cast<size_t>(got));
    }
  };
  readUntil("password: ");
  ASSERT_NE(seen.find("New administration password: "), std::string::npos) << seen;
  const std::string typed = "typed-secret\n";
  ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
  // Waits for a line end or a closed terminal; echoed input would have put "typed-secret" into
  // `seen` by then.
  readUntil("\n");
  int status = 0;
  waitpid(child, &status, 0);
  close(terminal);
  EXPECT_EQ(seen.find("typed-secret"), std::string::npos) << seen;
  // The exit is checked only after the terminal has been read and closed, so the child is never
  // left blocked on a full terminal.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::string hash = Ok({"get", "SOFTWARE\\Tessarine\\Config", "AdminPassword"});
  hash.pop_back();
  EXPECT_TRUE(platform::PasswordMatchesHash("typed-secret", hash));
}

TEST_F(TsqregTest, InitCreatesTheInstallationKeysOnce) {
  // A store path below folders that do not exist yet: init has to make them.
  store_ = dir_.path() + "/var/lib/tessarine/registry.db";  // folders made by init
  Ok({"init"});
  // The keys come in the order shown, which is not alphabetical.
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine"}), "Config\nVariable\nAction Apps\n");
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine\\Variable"}), "Global\n");
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine\\Action Apps"}), "Installed\n");
  // A key with no subkeys prints nothing and still succeeds.
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine\\Config"}), "");

  Ok({"set", "SOFTWARE\\Tessarine\\Config", "DocumentRoot", "/srv/www"});
  std::string before = Ok({"export"});
  // A second init on a store that holds a value leaves the export unchanged: no duplicated keys,
  // no cleared values.
  Ok({"init"});
  EXPECT_EQ(Ok({"export"}), before);
}

TEST_F(TsqregTest, SetGetListDeleteRoundTrip) {
  const std::string key = "SOFTWARE\\Tessarine\\Config";
  Ok({"set", key, "Second", "2"});  // creates the store file and the keys
  Ok({"set", key, "First", "one = 1, \"quoted\" \\ back"});
  // Value names compare without regard to case: "SECOND" replaces "Second", and the stored name
  // and its place in the list stay.
  Ok({"set", key, "SECOND", "two"});  // replaces, keeps name and place
  // Key paths and value names are matched without regard to case.
  EXPECT_EQ(Ok({"get", "software\\tessarine\\config", "second"}), "two\n");
  // list prints name, tab, value on each line, in the order the values were first set, with the
  // value's quotes and backslashes printed raw.
  EXPECT_EQ(Ok({"list", key}), "Second\ttwo\nFirst\tone = 1, \"quoted\" \\ back\n");
  EXPECT_EQ(Ok({"keys", "SOFTWARE"}), "Tessarine\n");

  Ok({"delete", key, "second"});
  EXPECT_EQ(Ok({"list", key}), "First\tone = 1, \"quoted\" \\ back\n");
  EXPECT_EQ(Run({"get", key, "Second"}).status, 1);

  // delete without a value name removes the key itself, so the store is left with no Config key.
  Ok({"delete", key});
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine"}), "");
  EXPECT_EQ(Run({"list", key}).status, 1);
}

// A change by hand is copied into the store file at once: the -wal file is
// left empty for the requests after it.
TEST_F(TsqregTest, ChangesLeaveAnEmptyWriteAheadLog) {
  const std::string key = "SOFTWARE\\Tessarine\\Config";
  // -1 when there is no -wal file at all; the checks expect 0, that is, a file that is there and
  // empty.
  auto walBytes = [&] {
    struct stat info {};
    return stat((store_ + "-wal").c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
  };
  Ok({"init"});
  EXPECT_EQ(walBytes(), 0);
  Ok({"set", key, "LogDir", "/tmp"});
  EXPECT_EQ(walBytes(), 0);
  Ok({"delete", key, "LogDir"});
  EXPECT_EQ(walBytes(), 0);
  EXPECT_EQ(Run({"get", key, "LogDir"}).status, 1);
}

TEST_F(TsqregTest, ExitStatuses) {
  // Gives SOFTWARE\T a subkey, so the later "delete SOFTWARE\T" case is refused for its subkeys.
  Ok({"set", "SOFTWARE\\T\\Sub", "v", "x"});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errorText;
  };
  // Status 2 for a wrong command word or argument count, 1 for a missing key, value or file; the
  // first case's empty error text is found at 0, so it checks only the status.
  const std::vector<Case> cases = {
      {{"get", "SOFTWARE\\T\\Sub", "v"}, 0, ""},
      {{"frobnicate"}, 2, "usage:"},
      {{"get", "SOFTWARE\\T"}, 2, "usage:"},
      {{"set", "SOFTWARE\\T", "v"}, 2, "usage:"},
      {{"delete", "SOFTWARE\\T", "v", "extra"}, 2, "usage:"},
      {{"init", "extra"}, 2, "usage:"},
      {{"export", "SOFTWARE", "extra"}, 2, "usage:"},
      {{"import"}, 2, "usage:"},
      {{"get", "SOFTWARE\\Missing", "v"}, 1, "key not found: SOFTWARE\\Missing"},
      {{"get", "SOFTWARE\\T\\Sub", "missing"}, 1, "value not found: missing"},
      {{"list", "SOFTWARE\\Missing"}, 1, "key not found"},
      {{"keys", "SOFTWARE\\Missing"}, 1, "key not found"},
      {{"delete", "SOFTWARE\\T"}, 1, "subkeys"},
      {{"delete", "SOFTWARE\\Missing"}, 1, "key not found"},
      {{"delete", "SOFTWARE\\T\\Sub", "missing"}, 1, "value not found"},
      {{"export", "SOFTWARE\\Missing"}, 1, "key not found"},
      {{"import", dir_.path() + "/missing.reg"}, 1, "cannot read"},
  };
  for (const Case& c : cases) {
    RunResult result = Run(c.args);
    EXPECT_EQ(result.status, c.status) << c.args[0] << " " << result.err;
    EXPECT_NE(result.err.find(c.errorText), std::string::npos) << c.args[0] << ": " << result.err;
  }

  tsqtest::RunOptions bare;
  // No arguments at all, then --store without a path: both are usage errors.
  EXPECT_EQ(RunProgram("tsqreg", bare).status, 2);
  bare.args = {"--store"};
  EXPECT_EQ(RunProgram("tsqreg", bare).status, 2);
  // A store file that is not there holds no keys.
  EXPECT_EQ(RunOn(dir_.path() + "/none.db", {"get", "SOFTWARE\\T\\Sub", "v"}).status, 1);
  // A get against a store that is not there leaves no file behind.
  EXPECT_FALSE(dir_.Exists("none.db"));
}

TEST_F(TsqregTest, EnvironmentNamesTheStoreWhenNoOptionDoes) {
  tsqtest::RunOptions options;
  // options.env holds only this variable, and no --store option is given, so the environment alone
  // names the store.
  options.env = {{"TESSARINE_REGISTRY", dir_.path() + "/from-env.db"}};
  options.args = {"set", "SOFTWARE\\T", "Name", "value"};
  ASSERT_EQ(RunProgram("tsqreg", options).status, 0);
  EXPECT_EQ(RunOn(dir_.path() + "/from-env.db", {"get", "SOFTWARE\\T", "Name"}).out, "value\n");
}

TEST_F(TsqregTest, HivePrefixesAndTheSeparateUserHive) {
  // Without a hive prefix a key is in the machine hive: HKLM and HKEY_LOCAL_MACHINE name the same
  // key, in any case.
  Ok({"set", "HKLM\\SOFTWARE\\P", "Who", "machine"});
  EXPECT_EQ(Ok({"get", "SOFTWARE\\P", "Who"}), "machine\n");
  EXPECT_EQ(Ok({"get", "HKEY_LOCAL_MACHINE\\software\\p", "Who"}), "machine\n");
  // The user hive is separate: the machine value is not found through HKCU.
  EXPECT_EQ(Run({"get", "HKCU\\SOFTWARE\\P", "Who"}).status, 1);

  Ok({"set", "HKEY_CURRENT_USER\\SOFTWARE\\P", "Who", "user"});
  EXPECT_EQ(Ok({"get", "hkcu\\SOFTWARE\\P", "Who"}), "user\n");
  EXPECT_EQ(Ok({"get", "HKLM\\SOFTWARE\\P", "Who"}), "machine\n");
  EXPECT_EQ(Ok({"keys", "HKCU\\SOFTWARE"}), "P\n");
  // An export of a user-hive key names it HKEY_CURRENT_USER in full and lists the key itself, then
  // its subkeys, each followed by a blank line.
  EXPECT_EQ(Ok({"export", "HKCU\\SOFTWARE"}),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\P]\n\"Who\"=\"user\"\n\n");
}

TEST_F(TsqregTest, ExportWritesRegedit4Text) {
  Ok({"init"});
  Ok({"set", "SOFTWARE\\Tessarine\\Config", "DocumentRoot", "/srv/www"});
  Ok({"set", "SOFTWARE\\Tessarine\\Config", "Say \"hi\"", "C:\\dir"});
  Ok({"set", "SOFTWARE\\Tessarine\\Variable\\Global", "Count", "3"});
  // REGEDIT4 text: every key in brackets under its full hive name, including keys without values,
  // its values as "name"="data" with quote and backslash escaped by a backslash (Say "hi" becomes
  // "Say \"hi\"", C:\dir becomes "C:\\dir"), and a blank line after each key.
  EXPECT_EQ(Ok({"export"}),
            "REGEDIT4\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine\\Config]\n"
            "\"DocumentRoot\"=\"/srv/www\"\n"
            "\"Say \\\"hi\\\"\"=\"C:\\\\dir\"\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine\\Variable]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine\\Variable\\Global]\n"
            "\"Count\"=\"3\"\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine\\Action Apps]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine\\Action Apps\\Installed]\n"
            "\n");
}

TEST_F(TsqregTest, ExportThenImportIntoAFreshStoreRoundTrips) {
  const std::string base = "SOFTWARE\\Tessarine";
  // Each entry is a key, a name and a value at an edge of the format: quotes, a trailing
  // backslash, "=" in a name, blanks and a tab, the empty name, line breaks, a name starting with
  // ";" or "@", data that looks like "-" or a dword, and brackets in a key name.
  const std::vector<std::vector<std::string>> sets = {
      {base, "a \"quoted\" name", "\"all\" quoted \""},
      {base, "back\\slash\\", "C:\\path\\"},
      {base, "x=y", "=\"=\\="},
      {base, "  padded  ", "  blanks\tand tab  "},
      {base, "", "the default value"},
      {base, "lines", "one\ntwo\r\nthree"},
      {base + "\\Spaced Key [1]", ";not a comment", "-"},
      {base + "\\Spaced Key [1]\\-dash]", "@", "dword:00000001"},
      {base + "\\Empty", "", ""},
  };
  for (const auto& set : sets) Ok({"set", set[0], set[1], set[2]});
  std::string exported = Ok({"export"});
  std::string file = dir_.Write("tree.reg", exported);

  std::string fresh = dir_.path() + "/fresh.db";
  // The import goes into a second store that does not exist yet.
  RunResult imported = RunOn(fresh, {"import", file});
  ASSERT_EQ(imported.status, 0) << imported.err;
  // No line of the export is skipped or warned about on the way back in.
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(RunOn(fresh, {"export"}).out, exported);
  for (const auto& set : sets) {
    // The values read back exactly, for example "one\ntwo\r\nthree" for "lines".
    EXPECT_EQ(RunOn(fresh, {"get", set[0], set[1]}).out, set[2] + "\n") << set[1];
  }
}

TEST_F(TsqregTest, ImportReadsRegeditVariants) {
  Ok({"set", "SOFTWARE\\T\\Old\\Deeper", "x", "1"});
  Ok({"set", "SOFTWARE\\T\\Keep", "gone", "1"});
  // Regedit 5 text: a UTF-8 byte order mark, CRLF line ends, a ";" comment, a [-key] that removes
  // a tree, the HKLM short form, "@" for the default value, "=-" removing a value (even one that
  // is not there), hex dwords, a hex value continued with a backslash, and spaces around "=".
  const std::string text =
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "; removes a whole tree\r\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\T\\Old]\r\n"
      "\r\n"
      "[HKLM\\SOFTWARE\\T\\Keep]\r\n"
      "@=\"default\"\r\n"
      "\"gone\"=-\r\n"
      "\"never there\"=-\r\n"
      "\"Count\"=dword:0000000a\r\n"
      "\"Big\"=dword:FFFFFFFF\r\n"
      "\"Blob\"=hex:01,02,\\\r\n"
      "  03,04\r\n"
      "\"Path\"=hex(2):25,00,00,00\r\n"
      "\"After\" = \"still read\"\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\SOFTWARE\\T]\r\n"
      "\"Mine\"=\"user\"\r\n";
  RunResult result = Run({"import", "-"}, text);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_NE(result.err.find("line 12: skipped hex value \"Blob\""), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("line 14: skipped hex(2) value \"Path\""), std::string::npos) << result.err;

  // dwords are stored as decimal text (0x0000000a is 10, 0xFFFFFFFF is 4294967295); the default
  // value is listed first with an empty name, and "gone" is removed.
  EXPECT_EQ(Ok({"list", "SOFTWARE\\T\\Keep"}),
            "\tdefault\nCount\t10\nBig\t4294967295\nAfter\tstill read\n");
  // Old was removed with its subkey Deeper; Keep is left.
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\T"}), "Keep\n");
  EXPECT_EQ(Ok({"get", "HKCU\\SOFTWARE\\T", "Mine"}), "user\n");
}

TEST_F(TsqregTest, MalformedImportAppliesNothing) {
  // Line 5 of each file is the bad one; lines 3-4 would be applied if the
  // file were applied while being read.
  const std::string goodStart =
      "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bad]\n\"first\"=\"applied\"\n";
  struct Case {
    std::string text;
    std::string line;
  };
  // Cases in order: an unclosed quote, text after the value, an unknown escape, a non-hex dword, a
  // nine-digit dword, bad hex, unquoted data, no "=", plain text, an unclosed bracket, an
  // unsupported hive, a value under a key deletion, no header line, and a value before any key.
  const std::vector<Case> cases = {
      {goodStart + "\"open\"=\"no closing quote\n", "line 5"},
      {goodStart + "\"n\"=\"x\" trailing\n", "line 5"},
      {goodStart + "\"n\"=\"unknown \\q escape\"\n", "line 5"},
      {goodStart + "\"n\"=dword:xyz\n", "line 5"},
      {goodStart + "\"n\"=dword:123456789\n", "line 5"},
      {goodStart + "\"n\"=hex:zz\n", "line 5"},
      {goodStart + "\"n\"=unquoted\n", "line 5"},
      {goodStart + "\"n\" \"x\"\n", "line 5"},
      {goodStart + "just some text\n", "line 5"},
      {goodStart + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Unclosed\n", "line 5"},
      {goodStart + "[HKEY_CLASSES_ROOT\\x]\n", "line 5"},
      {goodStart + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone]\n\"n\"=\"x\"\n", "line 6"},
      {"[HKEY_LOCAL_MACHINE\\SOFTWARE\\Bad]\n\"first\"=\"applied\"\n", "line 1"},
      {"REGEDIT4\n\n\"first\"=\"applied\"\n", "line 3"},
  };
  // A key already in the store shows that a refused file changes nothing.
  Ok({"set", "SOFTWARE\\Existing", "kept", "yes"});
  for (const Case& c : cases) {
    RunResult result = Run({"import", "-"}, c.text);
    EXPECT_EQ(result.status, 1) << c.text;
    EXPECT_NE(result.err.find(c.line), std::string::npos) << result.err;
    EXPECT_EQ(Run({"keys", "SOFTWARE\\Bad"}).status, 1) << c.text;
  }
  EXPECT_EQ(Ok({"keys", "SOFTWARE"}), "Existing\n");
  // Nor is a store file created for a bad file.
  std::string fresh = dir_.path() + "/fresh.db";
  EXPECT_EQ(RunOn(fresh, {"import", "-"}, cases[0].text).status, 1);
  // A refused import does not even create the store file.
  EXPECT_FALSE(dir_.Exists("fresh.db"));
}

}  // namespace

// Setting a configuration value warns about what the engine will not read as
// it looks; the value is stored all the same and the command succeeds.
TEST_F(TsqregTest, SetOnTheConfigurationKeyWarnsAboutSettingsTheEngineMisreads) {
  struct Case {
    std::string key, name, data, warning;  // warning: "" for none
  };
  // Warnings cover only the machine hive's Config key, however it is written (case, HKLM, a
  // trailing backslash); numbers read as their leading digits ("3x" is 3, "ten" is 0), a switch is
  // off for "off" in any case ("1" is off, "no" counts as enabled), and a text over 255 characters
  // is flagged.
  const std::vector<Case> cases = {
      {"SOFTWARE\\Tessarine\\Config", "MaxLoop", "100", ""},
      {"HKLM\\software\\tessarine\\config\\", "maxloop", " -3", ""},
      {"SOFTWARE\\Tessarine\\Config", "MaxLop", "5",
       "tsqreg: warning: the engine does not read a setting named \"MaxLop\"\n"},
      // Names only the administration tools keep: storing one by hand
      // switches nothing in the engine, so it is said.
      {"SOFTWARE\\Tessarine\\Config", "macroeval", "off",
       "tsqreg: warning: the engine does not read MacroEval; only the administration tools "
       "keep it\n"},
      {"SOFTWARE\\Tessarine\\Config", "RootDir", "/srv",
       "tsqreg: warning: the engine does not read RootDir; only the administration tools "
       "keep it\n"},
      {"SOFTWARE\\Tessarine\\Config", "CensorFile", std::string(256, 'c'),
       "tsqreg: warning: CensorFile is longer than 255 characters: the engine stops loading the "
       "configuration at it\n"},
      {"SOFTWARE\\Tessarine\\Config", "DebugLevel", "3x",
       "tsqreg: warning: DebugLevel is a number; the engine reads \"3x\" as 3\n"},
      {"SOFTWARE\\Tessarine\\Config", "MaxLoop", "ten",
       "tsqreg: warning: MaxLoop is a number; the engine reads \"ten\" as 0\n"},
      {"SOFTWARE\\Tessarine\\Config", "MacroLog", "1",
       "tsqreg: warning: MacroLog is a switch (on or off); the engine reads \"1\" as off\n"},
      {"SOFTWARE\\Tessarine\\Config", "MacroDbase", "no",
       "tsqreg: warning: MacroDbase is a switch (on or off); the engine reads \"no\" as enabled\n"},
      {"SOFTWARE\\Tessarine\\Config", "MacroDbase", "OFF", ""},
      {"SOFTWARE\\Tessarine\\Config", "SQLPassword", "anything at all", ""},
      {"SOFTWARE\\Tessarine\\Config", "TempDir", std::string(256, 'x'),
       "tsqreg: warning: TempDir is longer than 255 characters: the engine stops loading the "
       "configuration at it\n"},
      // Other keys are not the engine's settings.
      {"SOFTWARE\\Tessarine", "MaxLop", "5", ""},
      {"HKCU\\SOFTWARE\\Tessarine\\Config", "MaxLop", "5", ""},
  };
  for (const Case& c : cases) {
    RunResult result = Run({"set", c.key, c.name, c.data});
    EXPECT_EQ(result.status, 0) << c.name;
    // The error output is compared whole: at most one "tsqreg: warning: " line and nothing else.
    EXPECT_EQ(result.err, c.warning) << c.key << " " << c.name;
    // The value is stored as given, leading blank of " -3" included.
    EXPECT_EQ(Ok({"get", c.key, c.name}), c.data + "\n");
  }
}

TEST_F(TsqregTest, ImportWarnsAboutConfigurationValuesLikeSet) {
  // Import checks values as set does, but only under the Config key: the same misspelt name under
  // SOFTWARE\Other brings no warning.
  RunResult result = Run({"import", "-"},
                         "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessarine\\Config]\n"
                         "\"MaxLoop\"=\"100\"\n\"DebugLevl\"=\"2\"\n\n"
                         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Other]\n\"DebugLevl\"=\"2\"\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "tsqreg: warning: the engine does not read a setting named \"DebugLevl\"\n");
  EXPECT_EQ(Ok({"get", "SOFTWARE\\Tessarine\\Config", "DebugLevl"}), "2\n");
}

TEST_F(TsqregTest, ShowConfigPrintsStoredAndEffectiveValues) {
  // Without a store every setting shows its default.
  std::string defaults = Ok({"show-config"});
  // With no store, each line is the name, "(not stored)", and the effective default, separated by
  // tabs.
  EXPECT_NE(defaults.find("MaxLoop\t(not stored)\t0\n"), std::string::npos) << defaults;
  EXPECT_NE(defaults.find("DefaultDbaseType\t(not stored)\tODBC\n"), std::string::npos);
  EXPECT_NE(defaults.find("MacroSetCookie\t(not stored)\tenabled\n"), std::string::npos);
  EXPECT_NE(defaults.find("ManualAddress\t(not stored)\t/tessarine/manual/\n"), std::string::npos);

  const std::string key = "SOFTWARE\\Tessarine\\Config";
  Ok({"set", key, "DebugLevel", "3x"});
  Ok({"set", key, "macrolog", "On"});
  // The effective MacroDbaseDel is disabled even though only MacroDbaseDelete is stored.
  Ok({"set", key, "MacroDbaseDelete", "off"});  // the older name of MacroDbaseDel
  Ok({"set", key, "DefaultDbaseType", "ROVeza"});
  Ok({"set", key, "SQLPassword", "s3cret"});
  Ok({"set", key, "RootDir", "/srv"});
  // Both ports are stored; the effective value of each is 7001, the one stored later.
  Ok({"set", key, "ROVezaPort", "7000"});
  Ok({"set", key, "SQLPort", "7001"});  // stored later: the engine uses it
  std::string shown = Ok({"show-config"});
  for (const char* line : {
           "DebugLevel\t3x\t3\n",
           "MacroLog\tOn\ton\n",
           "MacroDbaseDel\t(not stored)\tdisabled\n",
           "MacroDbaseDelete\toff\tdisabled\n",
           "DefaultDbaseType\tROVeza\tdatabase server\n",
           "SQLPassword\t(hidden)\t(hidden)\n",
           "ROVezaPort\t7000\t7001\n",
           "SQLPort\t7001\t7001\n",
           "RootDir\t/srv\t(not read by the engine)\n",
           "MacroEval\t(not stored)\t(not read by the engine)\n",
       }) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
  }
  // The stored password never appears; both its columns read "(hidden)".
  EXPECT_EQ(shown.find("s3cret"), std::string::npos);

  // A text too long for the engine ends its loading: what follows keeps its
  // default.
  Ok({"set", key, "CheckFile", std::string(300, 'c')});
  Ok({"set", key, "MaxLoop", "50"});
  RunResult after = Run({"show-config"});
  EXPECT_EQ(after.status, 0);
  // MaxLoop comes after the overlong CheckFile, so it keeps its default 0 while the stored 50 is
  // shown; show-config still succeeds and reports the long text on standard error.
  EXPECT_NE(after.out.find("MaxLoop\t50\t0\n"), std::string::npos) << after.out;
  EXPECT_NE(after.err.find("CheckFile is too long"), std::string::npos) << after.err;
}
