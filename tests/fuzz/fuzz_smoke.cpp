// Runs the scanner's fuzz target over many generated templates, so that the
// ordinary test run exercises it without a fuzzing engine. Inputs are built
// from the pieces the scanner cares about, with a fixed seed.
#include <cstdio>
#include <random>
#include <string>

#include "scanner_fuzz.h"

int main() {
  static const char* const kPieces[] = {
      "[[", "]]", ":", "\\:", "\\", "[", "]", "GETDATA", "G", "BR", "BL", " ", "\n", "\r\n",
      "a", "=", "|", "CAPS", "EVAL", "IF", "WHILE", "SET", "x", "1", "TRUNC=2", "\xc6\xf4",
      "[[EVAL:IF:", "[[E:WHILE:", "[[E:MATH:", "1+2", "(", ")", "<", "=1:",
  };
  std::mt19937 random(12345);
  const int kInputs = 20000;
  for (int i = 0; i < kInputs; ++i) {
    std::string text;
    int pieces = static_cast<int>(random() % 60);
    for (int p = 0; p < pieces; ++p) text += kPieces[random() % std::size(kPieces)];
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  std::printf("%d passed, 0 failed\n", kInputs);
  return 0;
}
