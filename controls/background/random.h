// The library's one pseudo-random generator: a 32-bit linear congruence
// shared by the texture, the tile offsets and the button glitter, so that
// every draw moves the same sequence on.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

namespace velkat10 {

// Bits 16-30 of the next state (0 ... 32767).
int RandomNext();
void RandomSeed(uint16_t seed);
uint32_t RandomState();
void SetRandomState(uint32_t state);

}  // namespace velkat10

#pragma GCC visibility pop
