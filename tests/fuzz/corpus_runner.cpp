// Runs a fuzz target without a fuzzing engine, for the ordinary test run:
// every seed of its corpus first, then inputs made from the seeds by a fixed
// sequence of mutations (the dictionary's words inserted or swapped in,
// bytes changed, pieces cut, repeated or spliced from another seed), until
// a number of inputs or of seconds is reached.
//
//   NAME CORPUS_DIR DICTIONARY [INPUTS [SECONDS]]
//
// The dictionary is in libFuzzer's format: one quoted word per line,
// optionally after a name and "="; \\, \" and \xNN escapes; "#" comments.
// A target reports a broken invariant by aborting, so the run's exit status
// is the verdict. What the engine writes to standard output (pages, notices)
// is discarded; standard error is kept.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/output.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseWord(const std::string& line, std::string* word) {
  size_t open = line.find('"');
  size_t close = line.rfind('"');
  if (open == std::string::npos || close <= open) return false;
  word->clear();
  for (size_t i = open + 1; i < close; ++i) {
    if (line[i] != '\\' || i + 1 >= close) {
      *word += line[i];
      continue;
    }
    char next = line[++i];
    if (next == 'x' && i + 2 < close && HexDigit(line[i + 1]) >= 0 && HexDigit(line[i + 2]) >= 0) {
      *word += static_cast<char>(HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2]));
      i += 2;
    } else {
      *word += next;
    }
  }
  return true;
}

std::vector<std::string> ReadDictionary(const std::string& path) {
  std::vector<std::string> words;
  std::ifstream in(path);
  std::string line, word;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    if (ParseWord(line, &word)) words.push_back(word);
  }
  return words;
}

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR DICTIONARY [INPUTS [SECONDS]]\n", argv[0]);
    return 2;
  }
  const long inputs = argc > 3 ? std::atol(argv[3]) : 5000;
  const double seconds = argc > 4 ? std::atof(argv[4]) : 30;

  std::vector<std::filesystem::path> paths;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    if (entry.is_regular_file()) paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> seeds;
  for (const auto& path : paths) seeds.push_back(ReadFile(path));
  const std::vector<std::string> words = ReadDictionary(argv[2]);
  if (seeds.empty() || words.empty()) {
    std::fprintf(stderr, "%s: no seeds in %s or no words in %s\n", argv[0], argv[1], argv[2]);
    return 2;
  }

  std::fflush(stdout);
  const int realStdout = dup(1);
  const int devNull = open("/dev/null", O_WRONLY);
  if (realStdout >= 0 && devNull >= 0) dup2(devNull, 1);

  for (const std::string& seed : seeds) Run(seed);

  const auto start = std::chrono::steady_clock::now();
  std::mt19937 random(12345);
  auto below = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(random() % n); };
  long run = 0;
  for (; run < inputs; ++run) {
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > seconds)
      break;
    std::string input = seeds[below(seeds.size())];
    const int mutations = 1 + static_cast<int>(below(6));
    for (int m = 0; m < mutations; ++m) {
      size_t at = below(input.size() + 1);
      switch (below(7)) {
        case 0:
        case 1: input.insert(at, words[below(words.size())]); break;
        case 2: input.insert(at, 1, static_cast<char>(random())); break;
        case 3:
          if (at < input.size()) input[at] = static_cast<char>(random());
          break;
        case 4: input.erase(at, below(8)); break;
        case 5: input.insert(at, input.substr(below(input.size() + 1), below(16))); break;
        case 6: {
          const std::string& other = seeds[below(seeds.size())];
          input = input.substr(0, at) + other.substr(below(other.size() + 1));
          break;
        }
      }
    }
    if (input.size() > 4096) input.resize(4096);
    Run(input);
  }
  platform::FlushStdout();
  if (realStdout >= 0 && devNull >= 0) dup2(realStdout, 1);
  std::printf("%zu seeds and %ld generated inputs passed\n", seeds.size(), run);
  return 0;
}
