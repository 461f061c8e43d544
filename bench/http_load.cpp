// http_load: requests per second of HTTP GETs through a real web server.
//
//   http_load --port P --clients N --seconds S [--rounds R] PATH [PATH...]
//
// For each round and each PATH in turn (A B A B ..., so that whatever else
// the machine does falls on all of them alike), N client threads send
// "GET PATH HTTP/1.0" to 127.0.0.1:P, each on a new connection, read the
// answer to its end and start again, for S seconds. A request counts when
// the answer's status line is "200"; any other answer or a connection error
// counts as failed. Prints one line per PATH: the median requests per
// second over the rounds, the lowest, the highest, the failed count and the
// count of requests that succeeded, tab separated, PATH first.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One request; true when the answer was complete and had status 200.
bool Fetch(int port, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    char buffer[16384];
    std::string head;
    ssize_t got;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) {
      if (head.size() < 16) head.append(buffer, static_cast<size_t>(std::min<ssize_t>(got, 16)));
    }
    ok = got == 0 && head.size() >= 12 && head.compare(9, 3, "200") == 0;
  }
  close(fd);
  return ok;
}

struct Outcome {
  double perSecond;
  long failed;
  long done;
};

Outcome Measure(int port, const std::string& path, int clients, double seconds) {
  const std::string request =
      "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: http_load\r\n\r\n";
  std::atomic<long> done{0}, failed{0};
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration<double>(seconds);
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&] {
      while (Clock::now() < end) {
        if (Fetch(port, request))
          done.fetch_add(1);
        else
          failed.fetch_add(1);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  return {static_cast<double>(done.load()) / elapsed, failed.load(), done.load()};
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: http_load --port P --clients N --seconds S [--rounds R] PATH...\n");
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  int port = 0, clients = 0, rounds = 3;
  double seconds = 0;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) Usage();
      return argv[++i];
    };
    if (arg == "--port") port = std::atoi(next());
    else if (arg == "--clients") clients = std::atoi(next());
    else if (arg == "--seconds") seconds = std::atof(next());
    else if (arg == "--rounds") rounds = std::atoi(next());
    else if (!arg.empty() && arg[0] == '/') paths.push_back(arg);
    else Usage();
  }
  if (port <= 0 || clients <= 0 || seconds <= 0 || rounds <= 0 || paths.empty()) Usage();

  std::vector<std::vector<double>> rates(paths.size());
  std::vector<long> failures(paths.size(), 0), successes(paths.size(), 0);
  for (int round = 0; round < rounds; ++round) {
    for (size_t p = 0; p < paths.size(); ++p) {
      Outcome outcome = Measure(port, paths[p], clients, seconds);
      rates[p].push_back(outcome.perSecond);
      failures[p] += outcome.failed;
      successes[p] += outcome.done;
    }
  }
  for (size_t p = 0; p < paths.size(); ++p) {
    std::vector<double>& r = rates[p];
    std::sort(r.begin(), r.end());
    std::printf("%s\t%.1f\t%.1f\t%.1f\t%ld\t%ld\n", paths[p].c_str(), r[r.size() / 2],
                r.front(), r.back(), failures[p], successes[p]);
  }
  return 0;
}
