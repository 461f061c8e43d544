// Runs the query fuzz target over its seed corpus and over many generated
// queries and bodies, so that the ordinary test run exercises it without a
// fuzzing engine. Inputs are built with a fixed seed from the pieces the
// decoding and the template location care about.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "query_fuzz.h"

namespace {

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

}  // namespace

int main(int argc, char** argv) {
  int seeds = 0;
  if (argc > 1) {
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
      std::ifstream file(entry.path(), std::ios::binary);
      Run(std::string(std::istreambuf_iterator<char>(file), {}));
      ++seeds;
    }
  }
  static const char* const kPieces[] = {
      "template=", "headerfile=", "&", "=", "a", "b", "x", "%", "%2", "%2F", "%2E%2E", "%00",
      "%41", "%zz", "+", "/", "\\", "..", "../", ".tsq", "read.tsq", "\xc3\xa9", "\xff",
      "VERSION", "HELP", "ADMIN", "/etc/passwd", "%0d%0a", "[[", "]]", " ", "\n",
  };
  std::mt19937 random(4242);
  const int kInputs = 8000;
  for (int i = 0; i < kInputs; ++i) {
    std::string input(1, static_cast<char>(random() % 3));
    int pieces = static_cast<int>(random() % 40);
    for (int p = 0; p < pieces; ++p) input += kPieces[random() % std::size(kPieces)];
    Run(input);
  }
  // A body over the bound of the harness (2048 bytes), declared and not.
  Run(std::string(1, '\1') + std::string(3000, 'a'));
  Run(std::string(1, '\2') + std::string(3000, 'a'));
  std::fprintf(stderr, "%d seeds and %d generated inputs passed\n", seeds, kInputs);
  return 0;
}
