// The cross-fade kernels behind CrossFade and the sign flip between the
// file's unsigned samples and the engine's signed ones.
#pragma once

#include <cstdint>

#include "processing/stretch_match.h"

namespace stretch {

// The fade factors of sample i of an n-sample fade, both in -32768..0.
int32_t FadeOutFactor(int i, int n);
int32_t FadeInFactor(int i, int n);

void CrossFadeScalar(signed char* destination, const signed char* incoming, const signed char* outgoing, int n);
void CrossFadeWith(MatchKernel kernel, signed char* destination, const signed char* incoming,
                   const signed char* outgoing, int n);

// CrossFade with the result in the file's unsigned form.
void CrossFadeToFile(uint8_t* destination, const signed char* incoming, const signed char* outgoing, int n);

// Adds 128 modulo 256 to each byte: unsigned file samples to signed and back.
void FlipSign(void* bytes, int count);

}  // namespace stretch
