/*
 * Steps one shared state, so equal states give equal sequences; unsigned wraparound supplies the
 * modulus 2^32.
 */
#include "random.h"

namespace velkat10 {
namespace {
uint32_t state = 0;
}

int RandomNext() {
  state = state * 22695477u + 1u;
  return static_cast<int>((state >> 16) & 0x7FFF);
}

void RandomSeed(uint16_t seed) { state = seed; }
uint32_t RandomState() { return state; }
void SetRandomState(uint32_t s) { state = s; }

}  // namespace velkat10
