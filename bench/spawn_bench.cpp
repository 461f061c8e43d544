// spawn_bench: times programs started the way a web server starts a CGI.
//
//   spawn_bench [--runs N] [--warmup W] [--tsv] SPEC [SPEC...]
//   SPEC:  --cmd NAME [--env-file FILE] [--env NAME=VALUE]... [--dir DIR]
//          -- PROGRAM [ARG...]
//
// Each run starts PROGRAM with posix_spawn, with exactly the environment the
// spec gives (nothing is inherited), standard input from /dev/null, standard
// error to /dev/null and standard output into a pipe that this process reads
// to the end and throws away, so writing costs every program the same. The
// run is waited for with wait4, which also yields the child's resource use.
// Wall time is CLOCK_MONOTONIC from just before the spawn to just after the
// wait.
//
// The specs are run in turn (A B A B ...), warm-up rounds first, so that
// whatever the machine is doing meanwhile falls on all of them alike.
//
// A child started this way begins life in this process's memory (vfork), and
// the kernel carries that memory's peak into the child's ru_maxrss when it
// execs. So no child can read below this process's own peak; the program is
// kept small (linked statically, no streams, a small read buffer) and
// reports that floor.
//
// Output: per spec the median, 10th and 90th percentile wall time, the
// largest and the median peak resident size (ru_maxrss), the median minor and
// major page faults, the median CPU time, the output size and how many runs
// did not exit with status 0 (and, in --tsv only, the 10th percentile of
// the CPU time). --tsv prints the same as tab-separated lines
// (a header line first) for scripts.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Spec {
  std::string name;
  std::vector<std::string> env;
  std::vector<std::string> argv;
  std::string dir;
};

struct Sample {
  double wallUs;
  long maxRssKib;
  long minorFaults;
  long majorFaults;
  double cpuUs;
  long long outBytes;
  bool failed;
};

[[noreturn]] void Die(const char* format, const char* detail = "") {
  std::fprintf(stderr, "spawn_bench: ");
  std::fprintf(stderr, format, detail);
  std::fprintf(stderr, "\n");
  std::exit(2);
}

void Usage() {
  std::fprintf(stderr,
               "usage: spawn_bench [--runs N] [--warmup W] [--tsv] SPEC [SPEC...]\n"
               "  SPEC: --cmd NAME [--env-file FILE] [--env NAME=VALUE]... [--dir DIR]"
               " -- PROGRAM [ARG...]\n");
  std::exit(2);
}

// NAME=VALUE lines; blank lines and lines starting with '#' are skipped.
void ReadEnvFile(const std::string& path, std::vector<std::string>* env) {
  std::FILE* in = std::fopen(path.c_str(), "r");
  if (!in) Die("cannot read environment file %s", path.c_str());
  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&buffer, &capacity, in)) >= 0) {
    std::string line(buffer, static_cast<size_t>(length));
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.find('=') == std::string::npos) Die("not NAME=VALUE in %s", path.c_str());
    env->push_back(line);
  }
  std::free(buffer);
  std::fclose(in);
}

long ParseCount(const char* text) {
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (!*text || *end || value < 0) Die("not a count: %s", text);
  return value;
}

double ElapsedUs(const timespec& from, const timespec& to) {
  return (to.tv_sec - from.tv_sec) * 1e6 + (to.tv_nsec - from.tv_nsec) / 1e3;
}

double TimevalUs(const timeval& t) { return t.tv_sec * 1e6 + t.tv_usec; }

// One run of `spec`: spawn, drain, wait.
Sample RunOnce(const Spec& spec, std::vector<char*>& argv, std::vector<char*>& envp,
               std::vector<char>& sink) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) Die("pipe: %s", std::strerror(errno));

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  if (!spec.dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, spec.dir.c_str());

  timespec start, stop;
  clock_gettime(CLOCK_MONOTONIC, &start);
  pid_t pid;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (rc != 0) Die("cannot start %s", (spec.argv[0] + ": " + std::strerror(rc)).c_str());

  long long bytes = 0;
  for (;;) {
    ssize_t got = read(pipeFds[0], sink.data(), sink.size());
    if (got > 0) {
      bytes += got;
    } else if (got == 0) {
      break;
    } else if (errno != EINTR) {
      Die("reading the output: %s", std::strerror(errno));
    }
  }
  close(pipeFds[0]);

  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) Die("wait4: %s", std::strerror(errno));
  }
  clock_gettime(CLOCK_MONOTONIC, &stop);

  Sample sample;
  sample.wallUs = ElapsedUs(start, stop);
  sample.maxRssKib = usage.ru_maxrss;
  sample.minorFaults = usage.ru_minflt;
  sample.majorFaults = usage.ru_majflt;
  sample.cpuUs = TimevalUs(usage.ru_utime) + TimevalUs(usage.ru_stime);
  sample.outBytes = bytes;
  sample.failed = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  return sample;
}

// Nearest-rank percentile of sorted values.
template <typename T>
T Percentile(const std::vector<T>& sorted, double fraction) {
  size_t index = static_cast<size_t>(fraction * (sorted.size() - 1) + 0.5);
  return sorted[std::min(index, sorted.size() - 1)];
}

template <typename T, typename Field>
std::vector<T> SortedField(const std::vector<Sample>& samples, Field field) {
  std::vector<T> values;
  values.reserve(samples.size());
  for (const Sample& s : samples) values.push_back(s.*field);
  std::sort(values.begin(), values.end());
  return values;
}

struct Summary {
  size_t runs;
  double wallMedian, wallP10, wallP90;
  long rssMax, rssMedian;
  long minorMedian, majorMedian;
  double cpuMedian, cpuP10;
  long long outMin, outMax;
  int failures;
};

Summary Summarize(const std::vector<Sample>& samples) {
  Summary s{};
  s.runs = samples.size();
  auto wall = SortedField<double>(samples, &Sample::wallUs);
  s.wallMedian = Percentile(wall, 0.5);
  s.wallP10 = Percentile(wall, 0.1);
  s.wallP90 = Percentile(wall, 0.9);
  auto rss = SortedField<long>(samples, &Sample::maxRssKib);
  s.rssMax = rss.back();
  s.rssMedian = Percentile(rss, 0.5);
  s.minorMedian = Percentile(SortedField<long>(samples, &Sample::minorFaults), 0.5);
  s.majorMedian = Percentile(SortedField<long>(samples, &Sample::majorFaults), 0.5);
  auto cpu = SortedField<double>(samples, &Sample::cpuUs);
  s.cpuMedian = Percentile(cpu, 0.5);
  s.cpuP10 = Percentile(cpu, 0.1);
  auto out = SortedField<long long>(samples, &Sample::outBytes);
  s.outMin = out.front();
  s.outMax = out.back();
  for (const Sample& sample : samples) s.failures += sample.failed ? 1 : 0;
  return s;
}

// This process's peak resident size (VmHWM), which every child inherits as a
// floor. getrusage would not do: its figure for this process also carries the
// peak of the program that started it.
long OwnPeakKib() {
  std::FILE* in = std::fopen("/proc/self/status", "r");
  if (!in) return -1;
  char line[256];
  long kib = -1;
  while (std::fgets(line, sizeof line, in)) {
    if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  }
  std::fclose(in);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  long runs = 100;
  long warmup = 5;
  bool tsv = false;
  std::vector<Spec> specs;

  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--cmd") != 0; ++i) {
    std::string arg = argv[i];
    if (arg == "--runs" && i + 1 < argc) {
      runs = ParseCount(argv[++i]);
    } else if (arg == "--warmup" && i + 1 < argc) {
      warmup = ParseCount(argv[++i]);
    } else if (arg == "--tsv") {
      tsv = true;
    } else {
      Usage();
    }
  }
  while (i < argc) {
    // argv[i] is "--cmd".
    if (i + 1 >= argc) Usage();
    Spec spec;
    spec.name = argv[i + 1];
    i += 2;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
      std::string arg = argv[i];
      if (arg == "--env-file" && i + 1 < argc) {
        ReadEnvFile(argv[++i], &spec.env);
      } else if (arg == "--env" && i + 1 < argc) {
        spec.env.push_back(argv[++i]);
      } else if (arg == "--dir" && i + 1 < argc) {
        spec.dir = argv[++i];
      } else {
        Usage();
      }
    }
    if (i >= argc) Usage();  // no "--"
    for (++i; i < argc && std::strcmp(argv[i], "--cmd") != 0; ++i) spec.argv.push_back(argv[i]);
    if (spec.argv.empty()) Usage();
    specs.push_back(std::move(spec));
  }
  if (specs.empty() || runs < 1) Usage();

  std::vector<std::vector<char*>> argvs, envps;
  for (Spec& spec : specs) {
    std::vector<char*> a, e;
    for (std::string& s : spec.argv) a.push_back(s.data());
    a.push_back(nullptr);
    for (std::string& s : spec.env) e.push_back(s.data());
    e.push_back(nullptr);
    argvs.push_back(std::move(a));
    envps.push_back(std::move(e));
  }

  // As large as a default pipe's capacity; touched once, so draining causes
  // no page faults here.
  std::vector<char> sink(1 << 16, 1);
  std::vector<std::vector<Sample>> samples(specs.size());
  for (long round = 0; round < warmup + runs; ++round) {
    for (size_t k = 0; k < specs.size(); ++k) {
      Sample sample = RunOnce(specs[k], argvs[k], envps[k], sink);
      if (round >= warmup) samples[k].push_back(sample);
    }
  }
  const long floorKib = OwnPeakKib();

  if (tsv) {
    std::printf(
        "name\truns\twall_median_us\twall_p10_us\twall_p90_us\tmaxrss_max_kib\t"
        "maxrss_median_kib\tminflt_median\tmajflt_median\tcpu_median_us\tout_bytes_min\t"
        "out_bytes_max\tfailed_runs\tcpu_p10_us\n");
  } else {
    std::printf("%-22s %6s %12s %12s %12s %10s %9s %8s %12s %12s %6s\n", "program", "runs",
                "median(us)", "p10(us)", "p90(us)", "maxRSS(KiB)", "minflt", "majflt",
                "cpu med(us)", "out bytes", "failed");
  }
  for (size_t k = 0; k < specs.size(); ++k) {
    Summary s = Summarize(samples[k]);
    if (tsv) {
      std::printf("%s\t%zu\t%.1f\t%.1f\t%.1f\t%ld\t%ld\t%ld\t%ld\t%.1f\t%lld\t%lld\t%d\t%.1f\n",
                  specs[k].name.c_str(), s.runs, s.wallMedian, s.wallP10, s.wallP90, s.rssMax,
                  s.rssMedian, s.minorMedian, s.majorMedian, s.cpuMedian, s.outMin, s.outMax,
                  s.failures, s.cpuP10);
    } else {
      std::printf("%-22s %6zu %12.1f %12.1f %12.1f %10ld %9ld %8ld %12.1f %12lld %6d\n",
                  specs[k].name.c_str(), s.runs, s.wallMedian, s.wallP10, s.wallP90, s.rssMax,
                  s.minorMedian, s.majorMedian, s.cpuMedian, s.outMax, s.failures);
      if (s.outMin != s.outMax)
        std::printf("  (output size varied between %lld and %lld bytes)\n", s.outMin, s.outMax);
    }
  }
  std::printf(tsv ? "# floor_maxrss_kib\t%ld\n"
                  : "(no child's max RSS can read below spawn_bench's own peak, %ld KiB)\n",
              floorKib);
  return 0;
}
