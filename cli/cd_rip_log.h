// The plain-text log of "cd rip": what was read from where, how, and what
// came of each track, for the user to keep beside the copies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cd_common.h"

namespace cli {

struct RippedTrack {
  int track = 0;  // 0: a range of sectors that is no whole track
  long start = 0, end = 0;
  std::string file;
  enum class Result { CopiesMatch, CopiesDiffer, NotVerified, Stopped, Failed } result = Result::Failed;
  std::string failure;  // with Failed: why
  bool verified = false;
  // Whether a whole copy was written (with checksums to print).
  bool Written() const { return result == Result::CopiesMatch || result == Result::CopiesDiffer || result == Result::NotVerified; }
  bool checksums = false;  // AccurateRip sums taken (16-bit 44100 Hz stereo)
  uint32_t testCrc = 0, copyCrc = 0, v1 = 0, v2 = 0;
  CdPromptPresenter::Tally tally;
};

struct RipLog {
  std::string source;
  char driveLetter = 'D';
  long offset = 0;
  std::string format;
  bool verify = false;
  int framesPerRead = 25;
  std::vector<RippedTrack> tracks;
};

std::string RipLogText(const RipLog& log);

}  // namespace cli
