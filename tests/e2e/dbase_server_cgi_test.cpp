// The DBASE macro through the separate database server: the real engine
// talks to a scripted peer on the loopback that checks what it receives and
// answers as told (a reply, an early close, garbage, or silence).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "cgi_site.h"

namespace tsqtest {
namespace {

const std::string kHtml = "Content-type: text/html\n\n";

// Accepts one connection, reads the request up to its third line feed, then
// answers with `reply` and closes; with `silent` it answers nothing and
// waits for the client to give up.
class ScriptedServer {
 public:
  ScriptedServer(std::string reply, bool silent = false) : reply_(std::move(reply)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this, silent] { Serve(silent); });
  }
  ~ScriptedServer() {
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }
  // What the client sent; complete once the request has run.
  const std::string& received() const { return received_; }

 private:
  void Serve(bool silent) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) return;
    int peer = accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    char buffer[4096];
    int lineFeeds = 0;
    while (lineFeeds < 3) {
      ssize_t n = recv(peer, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      received_.append(buffer, static_cast<size_t>(n));
      for (ssize_t i = 0; i < n; ++i) lineFeeds += buffer[i] == '\n';
    }
    if (silent) {
      while (recv(peer, buffer, sizeof buffer, 0) > 0) {
      }
    } else {
      send(peer, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    }
    close(peer);
  }

  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string received_;
};

class DbaseServer : public ::testing::Test {
 protected:
  void SetUp() override {
    site_.Config("DefaultDbaseType", "ROVeza");
    site_.Config("ROVezaHost", "127.0.0.1");
    site_.Config("ROVezaType", "sqlsrv");
    site_.Config("DefaultDbase", "shop");
    site_.Config("SQLUserName", "web");
    site_.Config("SQLPassword", "pw");
  }
  RunResult Page(const std::string& text, int port, const std::string& query = "") {
    site_.Config("ROVezaPort", std::to_string(port));
    site_.Page("t.tsq", text);
    return site_.Get("template=t.tsq" + query);
  }
  CgiSite site_;
};

TEST_F(DbaseServer, SelectSendsThreeLinesAndWritesTheRows) {
  // A line feed in a value would end line 1 early: it is sent as a blank.
  site_.Config("ROVezaType", "sql\nsrv");
  ScriptedServer server("RESULT<b>two rows</b>");
  RunResult r = Page("a[[DBASE:SELECT:items:id=[[G:id]]:<li>{name} ({price|TRUNC=8})</li>"
                     ":NUMROWS:RANGE=1=5]]b",
                     server.port(), "&id=7");
  EXPECT_EQ(r.out, kHtml + "a<b>two rows</b>b");
  EXPECT_EQ(server.received(),
            "TSQ 2.5 F sql srv shop web pw Y END\n"
            "SELECT name, price FROM items WHERE id='7'\n"
            "<li>{name} ({price|TRUNC=8})</li>\n");
  ExpectLog(site_, "");
}

TEST_F(DbaseServer, OtherMethodsSendNoInterlaceAndWriteNothing) {
  ScriptedServer server("OK    ignored");
  RunResult r = Page("a[[DBASE:DEL:items:id=7]]b", server.port());
  EXPECT_EQ(r.out, kHtml + "ab");
  EXPECT_EQ(server.received(),
            "TSQ 2.5 F sqlsrv shop web pw N END\nDELETE FROM items WHERE id=7\nNo Interlace\n");
  ExpectLog(site_, "");
}

TEST_F(DbaseServer, LongReplyIsWrittenWhole) {
  std::string rows(100000, 'r');
  ScriptedServer server("RESULT" + rows);
  RunResult r = Page("[[D:S:items:1=1:{id}]]", server.port());
  EXPECT_EQ(r.out, kHtml + rows);
  ExpectLog(site_, "");
}

TEST_F(DbaseServer, FailuresAreReportedAndThePageGoesOn) {
  struct Case {
    const char* name;
    std::string reply;
    std::string message;
  };
  const Case cases[] = {
      {"error_reply", "error\nTable not found", "Table not found"},
      {"closes_early", "", "DBASE: The database server closed the connection without a full reply"},
      {"short_reply", "OK", "DBASE: The database server closed the connection without a full reply"},
      {"garbage", std::string("\x01\x02\x00\xff\x05\x06rows", 10),
       "DBASE: The database server's reply is unreadable"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::remove((site_.logs() + "/error_log.tsq").c_str());
    ScriptedServer server(c.reply);
    RunResult r = Page("a[[DBASE:S:items:1=1:{id}]]b", server.port());
    EXPECT_EQ(r.out, kHtml + "ab");
    EXPECT_EQ(r.status, 0);
    ExpectLog(site_, c.message);
  }
}

TEST_F(DbaseServer, RefusedConnectionAndUnknownHost) {
  int port;
  {
    ScriptedServer closed("");
    port = closed.port();
    // Let the scripted server give up at once: connect and close.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    close(s);
  }
  // Nothing listens on the port any more.
  RunResult r = Page("a[[DBASE:S:items:1=1:{id}]]b", port);
  EXPECT_EQ(r.out, kHtml + "ab");
  ExpectLog(site_, "DBASE: Connect failed: 111");

  std::remove((site_.logs() + "/error_log.tsq").c_str());
  site_.Config("ROVezaHost", "no-such-host.invalid");
  r = Page("a[[DBASE:S:items:1=1:{id}]]b", port);
  EXPECT_EQ(r.out, kHtml + "ab");
  EXPECT_NE(site_.ErrorLog().find("] Error: DBASE: Cannot resolve address [no-such-host.invalid]: "
                                  "Error "),
            std::string::npos)
      << site_.ErrorLog();
}

TEST_F(DbaseServer, SilentServerCannotHoldTheRequest) {
  ScriptedServer server("", /*silent=*/true);
  RunResult r = Page("a[[DBASE:S:items:1=1:{id}]]b", server.port());
  EXPECT_EQ(r.out, kHtml + "ab");
  ExpectLog(site_, "DBASE: recv() failed: 110 !");
}

}  // namespace
}  // namespace tsqtest
