// The fax app as the engine calls it: libtsqfax.so loaded, DoAction called
// with a store holding its settings, and a scripted fax server that records
// what the app's client library said to it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fax_peer.h"
#include "platform/library.h"
#include "support/program_run.h"
#include "tessarine/action_app.h"

namespace tsqtest {
namespace {

// The settings key that each test fills through Reg, and the place the app reads its login,
// password, server and sender.
const char* const kKey = "SOFTWARE\\Tessarine\\Action Apps\\ZedEvezore Rez/Arari";

class FaxApp : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = dir_.path() + "/registry.db";
    // The app and the Reg helper both locate the settings store through this variable, which
    // points at a fresh store in the temp dir.
    setenv("TESSARINE_REGISTRY", store_.c_str(), 1);
    Reg(store_, {"init"});
    ASSERT_TRUE(library_.Load(TSQ_LIB_DIR "/libtsqfax.so"));
    // DoAction is resolved by name from the loaded library, and every test calls the app through
    // this pointer.
    doAction_ = reinterpret_cast<DoActionFunction>(library_.Find("DoAction"));
    ASSERT_NE(doAction_, nullptr);
    // The document contains parentheses and a backslash, which must come out escaped in the
    // PostScript check further down.
    document_ = dir_.Write("fax.txt", "Dear Bob,\nthe (order) is ready \\ ok.\n");
  }
  // Writes the login, password and server values. The optional sender value replaces the default
  // FROMUSER text.
  void Settings(const std::string& server, bool sender = false) {
    Reg(store_, {"set", kKey, "NetCentriclogin", "tsq"});
    Reg(store_, {"set", kKey, "NetCentricpword", "pw"});
    Reg(store_, {"set", kKey, "NetCentricserver", server});
    if (sender) Reg(store_, {"set", kKey, "Sender", "Order Desk"});
  }
  // Calls DoAction; returns its code and leaves the message in message_.
  int Call(const std::string& number, const char* templateFile) {
    // DoAction takes a writable, NUL-terminated char buffer, so the number is copied into one.
    std::vector<char> argument(number.begin(), number.end());
    argument.push_back('\0');
    // The result and message buffers are zero-filled at the sizes the action-app header gives, so
    // a buffer the app never touches reads as empty.
    std::vector<char> result(TSQ_ACTION_APP_RESULT_SIZE, '\0');
    std::vector<char> message(TSQ_ACTION_APP_MESSAGE_SIZE, '\0');
    int code = doAction_(argument.data(), templateFile, result.data(), message.data());
    message_ = message.data();
    EXPECT_STREQ(result.data(), "");  // the app never writes a result
    return code;
  }
  // A loopback port where nothing listens.
  static std::string ClosedServer() {
    int port;
    { FaxPeer probe(FaxPeer::Mode::CloseAtStart); port = probe.port(); ConnectAndDrop(port); }
    return "127.0.0.1:" + std::to_string(port);
  }
  static void ConnectAndDrop(int port);

  TempDir dir_;
  std::string store_;
  std::string document_;
  std::string message_;
  platform::SharedLibrary library_;
  DoActionFunction doAction_ = nullptr;
};

}  // namespace
}  // namespace tsqtest

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tsqtest {
namespace {

void FaxApp::ConnectAndDrop(int port) {
  // Lets the probe's one accept return so that its thread ends.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The connection satisfies the probe's single accept, so Serve returns and the probe's
  // destructor can join its thread.
  connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  close(fd);
}

TEST_F(FaxApp, SubmitsTheJobWithTheCommandsOfTheProtocol) {
  FaxPeer peer(FaxPeer::Mode::Accept);
  Settings("127.0.0.1:" + std::to_string(peer.port()));
  // The number keeps its written country code in the dial string.
  EXPECT_EQ(Call("44-20-5551234", document_.c_str()), ActionAppDone);
  EXPECT_EQ(message_, "");
  std::vector<std::string> expected = {
      "USER tsq",
      "PASS pw",
      "TYPE I",
      "PASV",
      "STOT",
      "JNEW",
      "JPARM FROMUSER \"Tessarine 2.1 Fax\"",
      // The written country code is kept: this number is dialled in London.
      "JPARM DIALSTRING \"44-20-5551234\"",
      "JPARM NOTIFYADDR \"tsq\"",
      "JPARM LASTTIME 000259",
      "JPARM MAXDIALS 12",
      "JPARM MAXTRIES 3",
      "JPARM VRES 98",
      "JPARM PAGEWIDTH 209",
      "JPARM PAGELENGTH 296",
      "JPARM NOTIFY \"none\"",
      "JPARM DOCUMENT /tmp/doc1.ps",
      "JSUBM",
      "QUIT",
  };
  // The upload (STOT) comes before JNEW. The DOCUMENT value is the server file name from the
  // peer's reply to the first STOT, which is /tmp/doc1.ps.
  EXPECT_EQ(peer.Commands(), expected);
  ASSERT_EQ(peer.Documents().size(), 1u);
  const std::string& ps = peer.Documents()[0];
  EXPECT_EQ(ps.rfind("%!PS", 0), 0u);
  EXPECT_NE(ps.find("(Dear Bob,) L"), std::string::npos) << ps;
  // Each text line becomes a "(...) L" string, with parentheses and the backslash escaped by a
  // backslash.
  EXPECT_NE(ps.find("(the \\(order\\) is ready \\\\ ok.) L"), std::string::npos) << ps;
}

struct NumberCase {
  const char* number;
  const char* dialString;
};

TEST_F(FaxApp, SplitsTheNumberAtRunsOfHyphens) {
  // Runs of hyphens split the number the same way as single hyphens: "--1--212--555" gives pieces
  // 1, 212 and 555. A fourth piece is left out of the dial string, so "1-212-555-99" dials
  // "1-212-555".
  for (NumberCase c : {NumberCase{"1-212-555", "1-212-555"}, NumberCase{"--1--212--555", "1-212-555"},
                       NumberCase{"1-212-555-99", "1-212-555"}}) {
    FaxPeer peer(FaxPeer::Mode::Accept);
    Settings("127.0.0.1:" + std::to_string(peer.port()), /*sender=*/true);
    EXPECT_EQ(Call(c.number, document_.c_str()), ActionAppDone) << c.number;
    const std::vector<std::string>& commands = peer.Commands();
    // Commands 0 to 5 are USER through JNEW, as in the exact list above, which puts FROMUSER at
    // index 6 and DIALSTRING at index 7.
    ASSERT_GE(commands.size(), 8u);
    EXPECT_EQ(commands[6], "JPARM FROMUSER \"Order Desk\"");
    EXPECT_EQ(commands[7], std::string("JPARM DIALSTRING \"") + c.dialString + "\"") << c.number;
  }
}

struct FailureCase {
  const char* name;
  FaxPeer::Mode mode;
  std::string message;
};

// Makes gtest print a failing parameter by its name rather than by its bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FaxServerFailures : public FaxApp, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FaxServerFailures, GiveTheReasonInTheMessage) {
  const FailureCase& c = GetParam();
  FaxPeer peer(c.mode);
  Settings("127.0.0.1:" + std::to_string(peer.port()));
  EXPECT_EQ(Call("1-212-555", document_.c_str()), ActionAppFailed);
  // Each failure reaches the message as the server's reason prefixed with "- ", or as the client's
  // own text when the connection closed.
  EXPECT_EQ(message_, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Peer, FaxServerFailures,
    ::testing::Values(
        FailureCase{"login_refused", FaxPeer::Mode::RefuseLogin, "- 530 Login incorrect."},
        FailureCase{"closes_at_start", FaxPeer::Mode::CloseAtStart,
                    "- The server closed the connection"},
        FailureCase{"closes_after_user", FaxPeer::Mode::CloseAfterUser,
                    "- The server closed the connection"},
        FailureCase{"refuses_the_job", FaxPeer::Mode::RefuseSubmit,
                    "- 460 Failed to submit job 7: Unspecified reason (scheduler NAK'd "
                    "request)."}));

TEST_F(FaxApp, AServerThatIsDown) {
  std::string server = ClosedServer();
  Settings(server);
  EXPECT_EQ(Call("1-212-555", document_.c_str()), ActionAppFailed);
  EXPECT_EQ(message_, "- Cannot connect to 127.0.0.1 port " + server.substr(10) +
                          ": Connection refused");
}

TEST_F(FaxApp, ChecksSettingsThenTemplateThenNumber) {
  std::string empty = dir_.Write("empty.txt", "");
  struct Case {
    std::vector<std::string> values;  // settings present, in order
    std::string number;
    const char* templateFile;
    std::string message;
  };
  // Settings that pass every check point at a server where nothing listens, so no case can submit
  // a job.
  const std::string down = ClosedServer();
  const std::vector<Case> cases = {
      {{}, "1-212-555", nullptr, ""},  // no settings key at all
      {{"-"}, "x", nullptr, "Couldn't Open NetCentric Login Key"},
      {{"NetCentriclogin"}, "x", nullptr, "Couldnt Open NetCentric Password Key"},
      {{"NetCentriclogin", "NetCentricpword"}, "x", nullptr, "Couldnt Open NetCentric Server Key"},
      {{"all"}, "212-555", nullptr, " - You need to specify a fax template"},
      {{"all"}, "212-555", document_.c_str(),
       " - Incorrect phone number syntax, use: 1-xxx-xxxxxxx"},
      {{"all"}, "", document_.c_str(), " - Incorrect phone number syntax, use: 1-xxx-xxxxxxx"},
      {{"all"}, "---", document_.c_str(), " - Incorrect phone number syntax, use: 1-xxx-xxxxxxx"},
      // A template that rendered nothing reaches the library, which refuses
      // it before any connection.
      {{"all"}, "1-212-555", empty.c_str(), "- The document is empty"},
      // No number piece may carry a line end or a quote into the protocol.
      {{"all"}, "1-212-555\"\r\nJSUBM", document_.c_str(),
       "- The job has no recipient with a valid fax number"},
  };
  for (const Case& c : cases) {
    // Setting and then deleting the key leaves it absent whether or not it existed before. Setting
    // "Other" again recreates it empty, which is what the "-" case relies on.
    Reg(store_, {"set", kKey, "Other", "x"});
    Reg(store_, {"delete", kKey});
    if (!c.values.empty()) Reg(store_, {"set", kKey, "Other", "x"});
    // "all" stands for all three settings, pointing at the closed server.
    if (!c.values.empty() && c.values[0] == "all") {
      Settings(down);
    } else {
      for (const std::string& name : c.values)
        if (name != "-") Reg(store_, {"set", kKey, name, "x"});
    }
    // The checks run in order: login, password and server keys, then the template, then the
    // number. The message comes from the first check that fails, and it is empty when the key is
    // absent.
    EXPECT_EQ(Call(c.number, c.templateFile), ActionAppFailed) << c.message;
    EXPECT_EQ(message_, c.message);
  }
}

TEST_F(FaxApp, ASettingTooLongCountsAsMissing) {
  Settings("127.0.0.1:1");
  // A 512-character password fails with the same message as a password that is absent.
  Reg(store_, {"set", kKey, "NetCentricpword", std::string(512, 'p')});
  EXPECT_EQ(Call("1-212-555", document_.c_str()), ActionAppFailed);
  EXPECT_EQ(message_, "Couldnt Open NetCentric Password Key");
}

}  // namespace
}  // namespace tsqtest
