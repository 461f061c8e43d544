// Functions that give facts about the request, the server and the process.
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "chain_fixture.h"

#include "engine/core/config.h"
#include "engine/functions/request_functions.h"

namespace tsqtest {
namespace {

// Sets or removes one environment variable for the life of the object.
class ScopedEnv {
 public:
  // Reads the old value into a std::string before any setenv or unsetenv call, because the pointer
  // getenv returns may not stay valid once the environment changes. A null value unsets the
  // variable, while "" sets it to empty, and the tests below treat those two states separately.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  // Empty when the variable was absent at construction, so the destructor unsets it instead of
  // setting it to "".
  std::optional<std::string> old_;
};

class RequestTest : public ChainTest {
 protected:
  // The process id keeps concurrent test processes apart: level 3 in process 4242 gives
  // "lasterr-tsq-3-4242.tsq".
  std::string LevelFile(int level) const {
    return "lasterr-tsq-" + std::to_string(level) + "-" + std::to_string(getpid()) + ".tsq";
  }
  // Runs the chain with no level file left over from an earlier run.
  ChainResult Run(const std::string& value, const std::string& functions) {
    // Clears levels 1 to 4 first, so that after the run any level file that exists can only have
    // come from this run.
    for (int level = 1; level <= 4; ++level)
      std::remove((dir_.path() + "/" + LevelFile(level)).c_str());
    return RunChain(value, functions);
  }
  // The run failed with exactly this message at this level and kept `value`.
  void ExpectFailure(const ChainResult& r, const std::string& value, int level,
                     const std::string& message, const std::string& context) {
    EXPECT_EQ(r.status, -1) << context;
    EXPECT_EQ(r.output, value) << context;
    // Requiring " (template: " right after the text means a message that only begins with
    // `message` does not match.
    EXPECT_NE(r.log.find("] Error: " + message + " (template: "), std::string::npos)
        << context << "\n" << r.log;
    // Exactly one level file may exist, the one for `level`; a file at any other level also fails
    // the check.
    for (int l = 1; l <= 4; ++l)
      EXPECT_EQ(dir_.Exists(LevelFile(l)), l == level) << context << " level " << l;
  }
};

// ENVIRON does not fail on a missing or empty variable: it writes the fixed text as the value with
// status 0 and an empty log. The named functions below refuse in the same situation.
TEST_F(RequestTest, EnvironGivesAnyVariableAndTextForAMissingOne) {
  ScopedEnv set("TSQ_TEST_VAR", "some value");
  ScopedEnv empty("TSQ_TEST_EMPTY", "");
  ScopedEnv unset("TSQ_TEST_UNSET", nullptr);
  struct Case {
    const char* functions;
    const char* output;
  } cases[] = {
      {"ENVIRON=TSQ_TEST_VAR", "some value"},
      {"environ=TSQ_TEST_VAR", "some value"},
      {"ENVIRON=TSQ_TEST_EMPTY", "Environment Variable not Available"},
      {"ENVIRON=TSQ_TEST_UNSET", "Environment Variable not Available"},
  };
  for (const Case& c : cases) {
    ChainResult r = Run("old", c.functions);
    EXPECT_EQ(r.output, c.output) << c.functions;
    EXPECT_EQ(r.status, 0) << c.functions;
    EXPECT_EQ(r.log, "") << c.functions;
  }
}

TEST_F(RequestTest, EnvironWithoutAVariableNameFails) {
  // The bare name gives no "=variable" argument, so the function refuses at level 3 and the value
  // stays "old".
  ExpectFailure(Run("old", "ENVIRON"), "old", 3, "Not enough arguments", "ENVIRON");
}

TEST_F(RequestTest, LongVariablesAreReadInFull) {
  // A value of 5000 bytes must come back whole through both the named function and ENVIRON.
  std::string agent(5000, 'a');
  ScopedEnv env("HTTP_USER_AGENT", agent.c_str());
  EXPECT_EQ(Run("", "AGENTTYPE").output, agent);
  EXPECT_EQ(Run("", "ENVIRON=HTTP_USER_AGENT").output, agent);
}

struct NamedVariable {
  const char* function;
  const char* variable;
};
// Each function paired with the variable it reads; both tests below walk this table.
const NamedVariable kNamedVariables[] = {
    {"REFERER", "HTTP_REFERER"},      {"HTTPFROM", "HTTP_FROM"},
    {"TESSARINEPATH", "SCRIPT_NAME"}, {"REMOTEUSER", "REMOTE_USER"},
    {"HOSTNAME", "REMOTE_HOST"},      {"IPADDRESS", "REMOTE_ADDR"},
    {"SERVERHOST", "HTTP_HOST"},      {"MACHINETYPE", "HTTP_UA_OS"},
    {"AGENTTYPE", "HTTP_USER_AGENT"},
};

TEST_F(RequestTest, NamedVariableFunctionsGiveTheirOwnVariable) {
  // Every variable set to a distinct text, so a function reading the wrong
  // one shows.
  std::vector<std::unique_ptr<ScopedEnv>> env;
  // The ScopedEnv objects are held through unique_ptr so that vector growth never copies one and
  // destroys the copy, which would restore its variable early. Each value is "is " plus the
  // variable's own name, so every one is distinct.
  for (const NamedVariable& v : kNamedVariables)
    env.push_back(std::make_unique<ScopedEnv>(v.variable, (std::string("is ") + v.variable).c_str()));
  for (const NamedVariable& v : kNamedVariables) {
    ChainResult r = Run("old", v.function);
    EXPECT_EQ(r.output, std::string("is ") + v.variable) << v.function;
    EXPECT_EQ(r.status, 0) << v.function;
    EXPECT_EQ(r.log, "") << v.function;
  }
}

TEST_F(RequestTest, NamedVariableFunctionsFailWhenTheVariableIsMissingOrEmpty) {
  for (const NamedVariable& v : kNamedVariables) {
    // Runs once with the variable unset (null) and once set to ""; both must be refused at level
    // 3.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
      ScopedEnv env(v.variable, value);
      std::string context = std::string(v.function) + (value ? " empty" : " unset");
      ExpectFailure(Run("old", v.function), "old", 3, "Environment Variable not Available",
                    context);
    }
  }
}

// The output is the dotted IPv4 text of the resolved host, and a literal address resolves to
// itself.
TEST_F(RequestTest, ServerIpResolvesTheHostToItsFirstIPv4Address) {
  struct Case {
    const char* host;
    const char* address;
  } cases[] = {
      {"localhost", "127.0.0.1"},
      {"192.168.1.20", "192.168.1.20"},  // an address stands for itself
      {"10.0.0.255", "10.0.0.255"},      // bytes above 127 stay unsigned
  };
  for (const Case& c : cases) {
    ScopedEnv env("HTTP_HOST", c.host);
    ChainResult r = Run("old", "SERVERIP");
    EXPECT_EQ(r.output, c.address) << c.host;
    EXPECT_EQ(r.status, 0) << c.host;
    EXPECT_EQ(r.log, "") << c.host;
  }
}

TEST_F(RequestTest, ServerIpFailsWhenTheHostDoesNotResolve) {
  // A ":8080" suffix is not stripped, so those names fail to resolve too. Unresolvable, empty and
  // unset hosts all fail at level 2 with the same message.
  const char* const hosts[] = {"no-such-host.invalid", "localhost:8080", "host:8080", "", nullptr};
  for (const char* host : hosts) {
    ScopedEnv env("HTTP_HOST", host);
    ExpectFailure(Run("old", "SERVERIP"), "old", 2, "Can't get host name",
                  host ? host : "(unset)");
  }
}

// Cookies are split on ";" and a name that occurs twice gives its last value. A name that is not
// found leaves the value "old" with status 0, not a failure.
TEST_F(RequestTest, CookieFindsTheLastCookieOfAName) {
  struct Case {
    const char* cookies;
    const char* functions;
    const char* output;
  } cases[] = {
      {"a=1; b=2; a=3", "COOKIE=a", "3"},
      {"a=1; b=2; a=3", "COOKIE=b", "2"},
      {"a=1; b=2; a=3", "COOKIE=B", "old"},   // names compare exactly
      {"a=1; b=2; a=3", "COOKIE", "a=1; b=2; a=3"},
      {"x=a=b", "COOKIE=x", "a=b"},            // later "=" belong to the value
      {"  x=v  ;y=w", "COOKIE=x", "v  "},     // leading blanks of the name go, trailing blanks of the value stay
      {"a=1;flag", "COOKIE=flag", ""},        // no "=": an empty value
      {"a=1;b", "COOKIE=a", "1"},
      {"ab=1", "COOKIE=a", "old"},            // no prefix matching
      {"a=1", "COOKIE=a b", "old"},
  };
  for (const Case& c : cases) {
    ScopedEnv env("HTTP_COOKIE", c.cookies);
    ChainResult r = Run("old", c.functions);
    EXPECT_EQ(r.output, c.output) << c.cookies << " / " << c.functions;
    EXPECT_EQ(r.status, 0) << c.cookies << " / " << c.functions;
  }
}

TEST_F(RequestTest, CookieWithoutCookiesFails) {
  // Both an unset and an empty HTTP_COOKIE are refused at level 2, whether or not a cookie name is
  // given.
  for (const char* cookies : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv env("HTTP_COOKIE", cookies);
    for (const char* functions : {"COOKIE", "COOKIE=a"})
      ExpectFailure(Run("old", functions), "old", 2, "No Cookie Variable to get", functions);
  }
}

TEST_F(RequestTest, UserNameIsTheProcessAccount) {
  // The expected name comes from the password entry of the effective user id, the same account the
  // process runs as.
  passwd* account = getpwuid(geteuid());
  ASSERT_NE(account, nullptr);
  ChainResult r = Run("old", "USERNAME");
  EXPECT_EQ(r.output, account->pw_name);
  EXPECT_EQ(r.status, 0);
}

// Trace of the first case: pid 1234 loses its leading digit, giving "234"; the seconds are
// appended to make 234882000000. Subtracting 54 × 4294967296 leaves 2953766016, which is
// 0xb00ee480.
TEST(UniqueIdNumber, ReadsTheDigitStringModulo2To32) {
  struct Case {
    int pid;
    int64_t seconds;
    uint32_t number;
  } cases[] = {
      {1234, 882000000, 0xb00ee480u},  // "234882000000"
      {7, 882000000, 882000000u},      // a one-digit id leaves only the time
      {10, 5, 5u},                     // "05"
      {2147483647, 1700000000, 4252503296u},  // all nine digits kept: "1474836471700000000"
  };
  for (const Case& c : cases)
    EXPECT_EQ(tsq::functions::UniqueIdNumber(c.pid, c.seconds), c.number)
        << c.pid << " at " << c.seconds;
}

TEST_F(RequestTest, UniqueIdIsMadeOnceAndWrittenInLowerCaseHex) {
  // The id is built from the current second, so every second between these two reads is a possible
  // input.
  int64_t before = std::time(nullptr);
  ChainResult first = Run("old", "UNIQUEID");
  int64_t after = std::time(nullptr);
  ASSERT_NE(tsq::gConfig.UniqueId, 0);
  // The time is the only part a test cannot pin; it lies between the reads.
  bool matches = false;
  // The test passes if any second in the [before, after] window reproduces the stored id.
  for (int64_t t = before; t <= after; ++t)
    matches |= tsq::gConfig.UniqueId == tsq::functions::UniqueIdNumber(getpid(), t);
  EXPECT_TRUE(matches) << tsq::gConfig.UniqueId;
  char hex[32];
  // %llx writes lower-case hex with no leading zeros, which is the form the function must use.
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(tsq::gConfig.UniqueId));
  EXPECT_EQ(first.output, hex);

  // The stored number is used as it is.
  tsq::gConfig.UniqueId = 0xb00ee480;
  // Once gConfig.UniqueId is set, it is written out unchanged rather than recomputed. In the
  // chain, the second UNIQUEID overwrites whatever CAPS produced, so the output is still lower
  // case.
  EXPECT_EQ(Run("", "UNIQUEID").output, "b00ee480");
  EXPECT_EQ(Run("", "UNIQUEID|CAPS|UNIQUEID").output, "b00ee480");
}

TEST_F(RequestTest, VersionWritesToStandardOutputAndKeepsTheValue) {
  // Standard output goes to a file for the run.
  std::string path = dir_.path() + "/stdout.txt";
  // Flushes first so that output already buffered goes to the real standard output, not into the
  // file.
  fflush(stdout);
  int saved = dup(STDOUT_FILENO);
  FILE* file = fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  dup2(fileno(file), STDOUT_FILENO);
  ChainResult r = Run("value", "VERSION");
  // Flushes again before restoring, so that text VERSION buffered reaches the file and not the
  // restored descriptor.
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  fclose(file);

  // The version text must be written with no trailing newline, and the chain value stays
  // untouched.
  EXPECT_EQ(dir_.Read("stdout.txt"), "Tessarine Version 2.5 for Windows NT b1");
  EXPECT_EQ(r.output, "value");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace tsqtest
