// One pass of "cd rip" over a range of the disc: the CD library's
// dejittered copy, cut to exactly the sectors asked for and shifted by the
// drive's read offset, handed on in pieces as the bytes of the WAVE data.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "cd_common.h"
#include "platform/replace_file.h"
#include "trakdisc/trakdisc.h"

namespace cli {

struct CopyRequest {
  LONG start = 0;     // HSG, the first sector
  LONG end = 0;       // HSG, the first sector not copied
  LONG leadOut = 0;   // the first sector not on the disc
  long offset = 0;    // read offset correction in sample pairs
  DWORD rate = 44100;
  INT16 bits = 16;
  INT16 channelMode = Stereo;
  std::string beside;  // the output file: the library's own copy goes beside it
};

struct CopyOutcome {
  enum End { Complete, Stopped, Failed } end = Complete;
  std::string error;  // with Failed, unless the sink failed
};

// Bytes of WAVE data per sector of CD audio in the request's format.
uint64_t BytesPerSector(const CopyRequest& request);

// Runs the copy. Samples the offset moves before the disc's start or
// past its lead-out are silence (the pregap counts as on the disc when
// the range itself starts there). `sink` returning false stops the pass
// as Failed. With `output`, the data also goes into it, behind the header
// it holds already; where the library's own copy is the data exactly (no
// offset moved it, no silence around it) that copy becomes the output's
// contents instead of being copied into it, and `sink` sees it all the same.
CopyOutcome CopyPass(const CopyRequest& request, CdPromptPresenter& prompts,
                     const std::function<bool(std::span<const uint8_t>)>& sink,
                     platform::FileReplacement* output = nullptr);

}  // namespace cli
