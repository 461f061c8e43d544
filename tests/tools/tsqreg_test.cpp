// Runs the built tsqreg program against stores in a temporary folder.
#include <sys/stat.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace {

using tsqtest::RunProgram;
using tsqtest::RunResult;

class TsqregTest : public ::testing::Test {
 protected:
  RunResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunOn(store_, args, input);
  }
  RunResult RunOn(const std::string& store, const std::vector<std::string>& args,
                  const std::string& input = "") {
    tsqtest::RunOptions options;
    options.args = {"--store", store};
    options.args.insert(options.args.end(), args.begin(), args.end());
    options.input = input;
    return RunProgram("tsqreg", options);
  }
  // Standard output of a command that must succeed.
  std::string Ok(const std::vector<std::string>& args, const std::string& input = "") {
    RunResult result = Run(args, input);
    EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
    return result.out;
  }

  tsqtest::TempDir dir_;
  std::string store_ = dir_.path() + "/registry.db";
};

TEST_F(TsqregTest, InitCreatesTheInstallationKeysOnce) {
  store_ = dir_.path() + "/var/lib/tessarine/registry.db";  // folders made by init
  Ok({"init"});
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine"}), "Config\nVariable\nAction Apps\n");
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine\\Variable"}), "Global\n");
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine\\Action Apps"}), "Installed\n");
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine\\Config"}), "");

  Ok({"set", "SOFTWARE\\Tessarine\\Config", "DocumentRoot", "/srv/www"});
  std::string before = Ok({"export"});
  Ok({"init"});
  EXPECT_EQ(Ok({"export"}), before);
}

TEST_F(TsqregTest, SetGetListDeleteRoundTrip) {
  const std::string key = "SOFTWARE\\Tessarine\\Config";
  Ok({"set", key, "Second", "2"});  // creates the store file and the keys
  Ok({"set", key, "First", "one = 1, \"quoted\" \\ back"});
  Ok({"set", key, "SECOND", "two"});  // replaces, keeps name and place
  EXPECT_EQ(Ok({"get", "software\\tessarine\\config", "second"}), "two\n");
  EXPECT_EQ(Ok({"list", key}), "Second\ttwo\nFirst\tone = 1, \"quoted\" \\ back\n");
  EXPECT_EQ(Ok({"keys", "SOFTWARE"}), "Tessarine\n");

  Ok({"delete", key, "second"});
  EXPECT_EQ(Ok({"list", key}), "First\tone = 1, \"quoted\" \\ back\n");
  EXPECT_EQ(Run({"get", key, "Second"}).status, 1);

  Ok({"delete", key});
  EXPECT_EQ(Ok({"keys", "SOFTWARE\\Tessarine"}), "");
  EXPECT_EQ(Run({"list", key}).status, 1);
}

// A change by hand is copied into the store file at once: the -wal file is
// left empty for the requests after it.
TEST_F(TsqregTest, ChangesLeaveAnEmptyWriteAheadLog) {
  const std::string key = "SOFTWARE\\Tessarine\\Config";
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
  Ok({"set", "SOFTWARE\\T\\Sub", "v", "x"});
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errorText;
  };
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
  EXPECT_EQ(RunProgram("tsqreg", bare).status, 2);
  bare.args = {"--store"};
  EXPECT_EQ(RunProgram("tsqreg", bare).status, 2);
  // A store file that is not there holds no keys.
  EXPECT_EQ(RunOn(dir_.path() + "/none.db", {"get", "SOFTWARE\\T\\Sub", "v"}).status, 1);
  EXPECT_FALSE(dir_.Exists("none.db"));
}

TEST_F(TsqregTest, EnvironmentNamesTheStoreWhenNoOptionDoes) {
  tsqtest::RunOptions options;
  options.env = {{"TESSARINE_REGISTRY", dir_.path() + "/from-env.db"}};
  options.args = {"set", "SOFTWARE\\T", "Name", "value"};
  ASSERT_EQ(RunProgram("tsqreg", options).status, 0);
  EXPECT_EQ(RunOn(dir_.path() + "/from-env.db", {"get", "SOFTWARE\\T", "Name"}).out, "value\n");
}

TEST_F(TsqregTest, HivePrefixesAndTheSeparateUserHive) {
  Ok({"set", "HKLM\\SOFTWARE\\P", "Who", "machine"});
  EXPECT_EQ(Ok({"get", "SOFTWARE\\P", "Who"}), "machine\n");
  EXPECT_EQ(Ok({"get", "HKEY_LOCAL_MACHINE\\software\\p", "Who"}), "machine\n");
  EXPECT_EQ(Run({"get", "HKCU\\SOFTWARE\\P", "Who"}).status, 1);

  Ok({"set", "HKEY_CURRENT_USER\\SOFTWARE\\P", "Who", "user"});
  EXPECT_EQ(Ok({"get", "hkcu\\SOFTWARE\\P", "Who"}), "user\n");
  EXPECT_EQ(Ok({"get", "HKLM\\SOFTWARE\\P", "Who"}), "machine\n");
  EXPECT_EQ(Ok({"keys", "HKCU\\SOFTWARE"}), "P\n");
  EXPECT_EQ(Ok({"export", "HKCU\\SOFTWARE"}),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE]\n\n"
            "[HKEY_CURRENT_USER\\SOFTWARE\\P]\n\"Who\"=\"user\"\n\n");
}

TEST_F(TsqregTest, ExportWritesRegedit4Text) {
  Ok({"init"});
  Ok({"set", "SOFTWARE\\Tessarine\\Config", "DocumentRoot", "/srv/www"});
  Ok({"set", "SOFTWARE\\Tessarine\\Config", "Say \"hi\"", "C:\\dir"});
  Ok({"set", "SOFTWARE\\Tessarine\\Variable\\Global", "Count", "3"});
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
  RunResult imported = RunOn(fresh, {"import", file});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.err, "");
  EXPECT_EQ(RunOn(fresh, {"export"}).out, exported);
  for (const auto& set : sets) {
    EXPECT_EQ(RunOn(fresh, {"get", set[0], set[1]}).out, set[2] + "\n") << set[1];
  }
}

TEST_F(TsqregTest, ImportReadsRegeditVariants) {
  Ok({"set", "SOFTWARE\\T\\Old\\Deeper", "x", "1"});
  Ok({"set", "SOFTWARE\\T\\Keep", "gone", "1"});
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

  EXPECT_EQ(Ok({"list", "SOFTWARE\\T\\Keep"}),
            "\tdefault\nCount\t10\nBig\t4294967295\nAfter\tstill read\n");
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
  EXPECT_FALSE(dir_.Exists("fresh.db"));
}

}  // namespace
