// Time expansion of samples in memory: the engine's run over a WAVE file
// holding the bytes, made in anonymous scratch files, so the result is the
// same byte for byte and nothing is written to a folder.
#pragma once

#include "platform/windef.h"

struct SampleFormat {
  INT16 channels;
  LONG sampleRate;
  INT16 bitsPerSample;
};

// Stretches `length` bytes by ratio percent with frame length n, as
// TimeExpandFile stretches a canonical WAVE file of that format holding
// them, without the progress window. The expanded data (no header) comes in
// a new movable global block of *expandedLength bytes, which the caller
// frees. Wants more than 2n bytes; 0 on failure (shown with the engine's
// messages).
HGLOBAL TimeExpandSamples(HWND owner, const BYTE FAR* samples, DWORD length, const SampleFormat& format, INT16 ratio,
                          INT16 n, DWORD* expandedLength);
