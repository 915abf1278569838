// Mapping between sectors of the range and coordinates on the bar.
#include <algorithm>
#include <cstdint>

#include "cdcopy/trackpos.h"

INT16 TrackPosSectorToX(LONG sector, LONG rangeStart, LONG rangeEnd, int width) {
  const int64_t x = int64_t{width} * (int64_t{sector} - rangeStart) / (int64_t{rangeEnd} - rangeStart);
  // A position far outside the range sits just off the bar.
  return static_cast<INT16>(std::clamp<int64_t>(x, -2 * TRACKPOS_MARGIN, width + 2 * TRACKPOS_MARGIN));
}

// Clicks in the margins count as the nearest end of the bar.
LONG TrackPosXToSector(int barX, LONG rangeStart, LONG rangeEnd, int width) {
  if (width <= 0) return rangeStart;
  const int64_t c = std::clamp(barX, 0, width);
  return static_cast<LONG>(rangeStart + (int64_t{rangeEnd} - rangeStart) * c / width);
}
