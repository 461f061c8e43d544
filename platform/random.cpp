#include "platform/random.h"

#include <cstdint>

namespace platform {

namespace {
uint32_t gState = 1;  // as rand() before any srand()
}  // namespace

void SeedRandom(unsigned seed) { gState = seed; }

int NextRandom() {
  gState = gState * 1103515245u + 12345u;
  return static_cast<int>((gState / 65536u) % 32768u);
}

}  // namespace platform
