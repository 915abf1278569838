#include "processing/stretch_io.h"

#include <algorithm>
#include <cstring>

#include "processing/stretch_fade.h"
#include "processing/stretch_match.h"

namespace stretch {

namespace {

// _lread and _lwrite move at most this much per call.
constexpr LONG kPiece = 32768;

LONG ReadFully(HFILE file, BYTE* into, LONG count) {
  LONG done = 0;
  while (done < count) {
    const UINT want = static_cast<UINT>(std::min(kPiece, count - done));
    const UINT got = _lread(file, into + done, want);
    if (got == static_cast<UINT>(HFILE_ERROR) || got == 0) break;
    done += got;
    if (got < want) break;
  }
  return done;
}

}  // namespace

LONG InputWindow::ReadAt(LONG at, void* destination, LONG count) {
  if (count <= 0 || at < 0) return 0;
  const bool inside = at >= start && (at + count <= start + length || (reachesEnd && at <= start + length));
  if (!inside) {
    LONG want = capacity;
    if (limit >= 0) want = std::clamp<LONG>(limit - at, 0, capacity);
    start = at;
    length = 0;
    if (want > 0 && _llseek(file, at, 0) == at) length = ReadFully(file, buffer, want);
    if (residues[0]) SplitResidues(buffer, length, residues);
    if (flipSigns) FlipSign(buffer, length);
    reachesEnd = length < capacity;
  }
  const LONG available = std::clamp<LONG>(start + length - at, 0, count);
  if (available > 0) std::memcpy(destination, buffer + (at - start), static_cast<size_t>(available));
  return available;
}

void OutputCollector::Write(const void* bytes, LONG count) {
  const auto* in = static_cast<const BYTE*>(bytes);
  while (count > 0 && !failed) {
    if (used == capacity && !Flush()) return;
    const LONG part = std::min(count, capacity - used);
    std::memcpy(buffer + used, in, static_cast<size_t>(part));
    used += part;
    in += part;
    count -= part;
  }
}

bool OutputCollector::Flush() {
  LONG done = 0;
  while (done < used && !failed) {
    const UINT part = static_cast<UINT>(std::min(kPiece, used - done));
    if (_lwrite(file, buffer + done, part) != part) failed = true;
    done += part;
  }
  flushed += used;
  used = 0;
  return !failed;
}

}  // namespace stretch
