// The time expansion engine: makes a sound on disk longer without changing
// its pitch, by matching and cross-fading overlapping blocks, and writes the
// result as a new WAVE file. Works on files, not on the sound in memory.
#pragma once

#include "platform/windef.h"

// Sets the frame length N from a quality mode 0..8; any other index
// (taken as unsigned, so also -1) leaves it as it is.
void SelectQualityMode(UINT index);

// The frame length N the next run uses (1000 at start).
INT16 TimeExpandFrameLength();

// The frame length mode `index` selects; the current one for an index
// SelectQualityMode ignores.
INT16 QualityModeFrameLength(UINT index);

// The second number of the selected mode; kept with N, read by nothing.
INT16 TimeExpandModeGrade();

// TRUE when the last run was stopped by the user (its output is the part
// made until then).
BOOL TimeExpandWasStopped();

// Stretches inputPath into outputPath by ratio percent (200 doubles the
// length). Returns 1 when an output file was produced, also after a user
// break; 0 when the ratio was refused, a file could not be opened or the
// output could not be written. Shows its failures in message boxes. The
// output replaces what outputPath held only when it was written whole (or
// up to the break): after a failure the old file is as it was.
int TimeExpandFile(HWND owner, LPCSTR outputPath, LPCSTR inputPath, INT16 ratio);

// The same run on two open files with frame length n, both read and
// written from their start and left open; without the progress window when
// quiet (for inputs of more than 2n data bytes, which the protocol would
// never stop). 1 when the output was written; failures are shown, a failed
// write naming the output as outputName.
int TimeExpandOpenFiles(HWND owner, HFILE out, HFILE in, INT16 ratio, INT16 n, bool quiet, LPCSTR outputName);

// The offset 0..range-1 at which block best matches reference over length
// samples (signed bytes); every eighth sample is compared.
int FindBestOffset(const signed char* reference, const signed char* block, int range, int length);

// Writes n samples fading outgoing out and incoming in.
void CrossFade(signed char* destination, const signed char* incoming, const signed char* outgoing, int n);
