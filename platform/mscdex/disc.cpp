/*
 * Looks up entries of a disc's track table, by track number or by the sector a track covers, and
 * returns pointers into that table.
 */
#include <algorithm>

#include "backend.h"

namespace platform::mscdex {

const Track* Disc::Find(int number) const {
  for (const Track& track : tracks)
    if (track.number == number) return &track;
  return nullptr;
}

// The last match wins, so tracks must be in ascending order of start. With starts 0 and 500,
// sector 499 gives the first track, 500 the second and -1 null.
const Track* Disc::At(int32_t sector) const {
  const Track* found = nullptr;
  for (const Track& track : tracks)
    if (track.start <= sector) found = &track;
  return found;
}

}  // namespace platform::mscdex
