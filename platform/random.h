// A small pseudo-random generator with the behaviour of the C library's
// srand/rand pair: seeded explicitly, numbers from 0 to kRandomMax. The
// sequence is the linear congruential one of the C standard's sample
// implementation, so it is the same on every system and a given seed always
// gives the same numbers. Not for secrets.
#ifndef TSQ_PLATFORM_RANDOM_H
#define TSQ_PLATFORM_RANDOM_H

namespace platform {

constexpr int kRandomMax = 32767;

// Starts the process-wide sequence again from `seed`.
void SeedRandom(unsigned seed);
// The next number of the sequence, 0 to kRandomMax.
int NextRandom();

}  // namespace platform

#endif
