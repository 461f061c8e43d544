// Many engine processes at once adding to one global variable: the compound
// assignment is one read-modify-write in the store, so no update is lost.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "cgi_site.h"

namespace tsqtest {
namespace {

TEST(VariablesConcurrency, ParallelRequestsLoseNoUpdate) {
  constexpr int kRequests = 200;
  constexpr int kAtOnce = 8;
  CgiSite site;
  // Each request also counts in a variable of its own, which no other
  // request may see.
  site.Page("count.tsq", "[[SET:VAR:hits+=1=counter]][[SET:VAR:mine+=1]]<[[G::VAR=mine]]>");

  std::vector<RunResult> results(kRequests);
  std::atomic<int> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kAtOnce; ++w) {
    workers.emplace_back([&] {
      for (int i; (i = next.fetch_add(1)) < kRequests;) results[i] = site.Get("template=count.tsq");
    });
  }
  for (std::thread& t : workers) t.join();

  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(results[i].status, 0) << "request " << i << ": " << results[i].err;
    EXPECT_EQ(results[i].out, "Content-type: text/html\n\n<1>") << "request " << i;
  }
  RunOptions get;
  get.args = {"--store", site.store(), "get", "SOFTWARE\\Tessarine\\Variable\\Global\\counter",
              "hits"};
  EXPECT_EQ(RunProgram("tsqreg", get).out, std::to_string(kRequests) + "\n");
  RunOptions keys;
  keys.args = {"--store", site.store(), "keys", "SOFTWARE\\Tessarine\\Variable"};
  EXPECT_EQ(RunProgram("tsqreg", keys).out, "Global\n");
  std::string log = site.ErrorLog();
  EXPECT_EQ(log.find("Unable to set variable"), std::string::npos) << log;
  EXPECT_EQ(log, "");
}

}  // namespace
}  // namespace tsqtest
