// Cursors: the system shapes by their IDC_* numbers, monochrome cursors
// made from AND/XOR masks (resources, CreateCursor). The shape is shown by
// the display.
#include <map>

#include "core/wm.h"
#include "core/wm_state.h"
#include "input/input.h"

namespace platform::user {
namespace {

// Maps cursor handles to shapes and puts them on the display. A handle is either a system number,
// which SystemShape turns into a shape, or a key in the table of mask cursors that AddCustomCursor
// fills. The current handle and the show count sit beside that table in Wm().cursors, and
// SetCursor and ShowCursor pass the resulting shape to Host().
constexpr HCURSOR kFirstSystem = 32512;
constexpr HCURSOR kLastSystem = 32645;
constexpr HCURSOR kFirstCustom = kFirstCustomCursor;

using Cursors = CursorTable;
Cursors& TheCursors() { return Wm().cursors; }

std::optional<CursorShape> SystemShape(HCURSOR h) {
  switch (h) {
    case 32512: return CursorShape::Arrow;
    case 32513: return CursorShape::IBeam;
    case 32514: return CursorShape::Wait;
    case 32515: return CursorShape::Cross;
    case 32516: return CursorShape::UpArrow;
    case 32640: return CursorShape::SizeAll;
    case 32641: return CursorShape::SizeAll;
    case 32642: return CursorShape::SizeNWSE;
    case 32643: return CursorShape::SizeNESW;
    case 32644: return CursorShape::SizeWE;
    case 32645: return CursorShape::SizeNS;
    default: return std::nullopt;
  }
}

}  // namespace

HCURSOR AddCustomCursor(MonoCursor cursor) {
  Cursors& c = TheCursors();
  // Handles are handed out in turn up to 32511, just below the system numbers, then from
  // kFirstCustom again. Those still in the table are skipped, and the guard ends the search with 0
  // when no free one turns up.
  for (int guard = 0; guard < 0x7000; ++guard) {
    const HCURSOR h = c.next;
    c.next = c.next >= kFirstSystem - 1 ? kFirstCustom : static_cast<HCURSOR>(c.next + 1);
    if (!c.custom.count(h)) {
      c.custom.emplace(h, std::move(cursor));
      return h;
    }
  }
  return 0;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HCURSOR WINAPI LoadCursor(HINSTANCE instance, LPCSTR name) {
  const auto id = reinterpret_cast<uintptr_t>(name);
  if (instance == 0) {
    // The range has gaps: 32600 lies inside it but has no shape, so SystemShape has the last word
    // and the result is 0.
    if (id >= kFirstSystem && id <= kLastSystem && SystemShape(static_cast<HCURSOR>(id))) return static_cast<HCURSOR>(id);
    return 0;
  }
  return LoadResourceCursor(instance, name);
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  Cursors& c = TheCursors();
  const HCURSOR previous = c.current;
  if (cursor == previous) return previous;
  // The handle is recorded even when it is neither a system shape nor in the table; the display
  // then keeps what it shows.
  c.current = cursor;
  Display& d = Host();
  if (cursor == 0) {
    d.SetCursor(CursorShape::Hidden);
  } else if (auto shape = SystemShape(cursor)) {
    d.SetCursor(*shape);
  } else if (auto it = c.custom.find(cursor); it != c.custom.end()) {
    // A display that refuses the masks gets the arrow instead.
    if (!d.SetCursor(it->second)) d.SetCursor(CursorShape::Arrow);
  }
  return previous;
}

HCURSOR WINAPI GetCursor() { return TheCursors().current; }

HCURSOR WINAPI CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andMask,
                            const void* xorMask) {
  if (width <= 0 || height <= 0 || width > 256 || height > 256 || !andMask || !xorMask) return 0;
  MonoCursor m;
  m.width = width;
  m.height = height;
  m.hotX = hotX;
  m.hotY = hotY;
  m.stride = (width + 15) / 16 * 2;  // rows of whole 16-bit words, as the original's masks
  // Both masks must hold this many bytes. A width of 17 takes two words, so the stride is 4, and
  // 32 rows need 128 bytes.
  const size_t bytes = static_cast<size_t>(m.stride) * static_cast<size_t>(height);
  m.andMask.assign(static_cast<const uint8_t*>(andMask), static_cast<const uint8_t*>(andMask) + bytes);
  m.xorMask.assign(static_cast<const uint8_t*>(xorMask), static_cast<const uint8_t*>(xorMask) + bytes);
  return AddCustomCursor(std::move(m));
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) {
  Cursors& c = TheCursors();
  // The arrow takes over before the entry is erased, so the current handle does not name a cursor
  // whose number can be given out again.
  if (c.current == cursor) SetCursor(LoadCursor(0, IDC_ARROW));
  return c.custom.erase(cursor) ? TRUE : FALSE;
}

int WINAPI ShowCursor(BOOL show) {
  Cursors& c = TheCursors();
  // Calls nest: two hides from 0 give -2, and two shows are needed to reach 0 again.
  c.showCount += show ? 1 : -1;
  Display& d = Host();
  if (c.showCount < 0) {
    d.SetCursor(CursorShape::Hidden);
  } else if (auto shape = SystemShape(c.current)) {
    d.SetCursor(*shape);
  }
  return c.showCount;
}
