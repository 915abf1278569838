// Update regions and WM_PAINT. Invalid areas of a window merge into one
// region; WM_PAINT is made for it only when nothing else is queued, parents
// before children so children paint last.
#include "core/wm.h"
#include "core/wm_state.h"
#include "nonclient/nonclient.h"
#include "platform/gdi.h"
#include "platform/gdi_surface.h"

namespace platform::user {
namespace {

// The client area with its corner at (0,0), the coordinates in which `update` is kept.
RECT ClientBounds(const Window* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Screen area -> the window's client coordinates.
Region ToClient(const Window* w, Region r) {
  const POINT o = ClientOrigin(w);
  r.Offset(-o.x, -o.y);
  return r;
}

void SendNcPaint(Window* w) {
  // Cleared before painting, so that a frame marked dirty again while the message is handled stays
  // marked.
  w->ncDirty = false;
  if (IsMinimized(w) && !(w->style & WS_CHILD)) {
    PaintIcon(w);
    return;
  }
  Deliver(w->hwnd, WM_NCPAINT, 1, 0);
}

// Searches depth first for the next window owed a WM_PAINT and returns its handle without sending
// the message, except to the desktop. Dirty frames met on the way are painted at once, whether or
// not the filter matches; a hidden window ends the search of its whole branch.
HWND FindPaintWindow(Window* w, HWND filter) {
  if (!IsShown(w)) return 0;
  const HWND h = w->hwnd;
  if (w->ncDirty) {
    SendNcPaint(w);
    // The message handler may have destroyed the window, so the pointer is looked up again from
    // the handle before further use.
    if (!(w = Find(h))) return 0;
  }
  if (w->parent == 0 && !w->update.Empty()) {
    Deliver(h, WM_PAINT, 0, 0);  // the desktop paints itself whatever the filter
    if (!(w = Find(h))) return 0;
  }
  // `internalPaint` asks for a WM_PAINT even when the update region is empty.
  if (w->parent != 0 && (!w->update.Empty() || w->internalPaint) && FilterMatches(filter, h)) return h;
  // A copy, because messages delivered during the recursion can change the child list.
  const std::vector<HWND> children = w->children;
  for (HWND c : children) {
    Window* child = Find(c);
    if (!child) continue;
    if (HWND found = FindPaintWindow(child, filter)) return found;
  }
  return 0;
}

std::vector<PaintingDC>& Painting() { return Wm().painting; }

}  // namespace

// `clientArea` is in the client coordinates of `w`. The part inside the client area joins the
// update region, and unless WS_CLIPCHILDREN stops it, the area is handed down to the visible
// children in their own coordinates.
void AddUpdate(Window* w, const Region& clientArea, bool erase, bool children) {
  const Region area = clientArea.Intersect(ClientBounds(w));
  if (!area.Empty()) {
    w->update = w->update.Union(area);
    if (erase) w->erase = true;
  }
  if (!children || (w->style & WS_CLIPCHILDREN)) return;
  for (HWND h : w->children) {
    Window* c = Find(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    Region part = clientArea.Intersect(c->rect);
    if (part.Empty()) continue;
    part.Offset(-c->rect.left, -c->rect.top);  // window coordinates of the child
    // With a child at {10,20,110,70} whose client is {2,2,98,48}, the area {0,0,50,50} becomes
    // {0,0,40,30} in window coordinates. Its client share {2,2,40,30} is passed on as {0,0,38,28},
    // and the strip left over marks the frame dirty.
    const Region inClient = part.Intersect(c->client);
    if (!part.Subtract(c->client).Empty()) c->ncDirty = true;
    Region client = inClient;
    client.Offset(-c->client.left, -c->client.top);
    AddUpdate(c, client, erase, true);
  }
}

// Replaces the update region instead of adding to it, and goes through all descendants without
// looking at visibility or WS_CLIPCHILDREN.
void InvalidateWhole(Window* w, bool children) {
  w->ncDirty = true;
  w->update = Region(ClientBounds(w));
  w->erase = true;
  if (!children) return;
  for (HWND h : w->children)
    if (Window* c = Find(h)) InvalidateWhole(c, true);
}

void InvalidateScreenArea(const Region& screenArea) {
  if (screenArea.Empty()) return;
  ForEachWindow(&Desktop(), [&](Window* w) {
    if (!IsShown(w)) return;
    // A parent's share includes its children's area unless it clips them
    // out: transparent children show what the parent paints under them.
    const bool clipChildren = w->parent == 0 || (w->style & WS_CLIPCHILDREN);
    // Only the part of the area where this window can be seen counts, so a window covered there
    // gets no repaint.
    const Region vis = VisibleRegion(w, false, clipChildren).Intersect(screenArea);
    if (vis.Empty()) return;
    const RECT client = ScreenClientRect(w);
    const Region inClient = vis.Intersect(client);
    // Anything visible in the area but outside the client rectangle belongs to the frame.
    if (!vis.Subtract(client).Empty()) w->ncDirty = true;
    if (!inClient.Empty()) {
      w->update = w->update.Union(ToClient(w, inClient));
      w->erase = true;
    }
  });
}

HWND NextPaintWindow(HWND filter) { return FindPaintWindow(&Desktop(), filter); }

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HDC WINAPI BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* w = Find(window);
  if (!w || !paint) return 0;
  // The frame is painted before the client area, and its handler may destroy the window.
  if (w->ncDirty) {
    SendNcPaint(w);
    if (!(w = Find(window))) return 0;
  }
  // The pending state is taken and cleared before any drawing, so an area invalidated while
  // painting stays for the next WM_PAINT instead of being lost.
  const Region update = w->update.Intersect(ClientBounds(w));
  const bool erase = w->erase;
  w->update = Region();
  w->erase = false;
  w->internalPaint = false;
  Region clip = update;
  // The update region is in client coordinates while the clip handed to the DC is in screen
  // coordinates, hence the shift.
  const POINT o = ClientOrigin(w);
  clip.Offset(o.x, o.y);
  const HDC dc = MakeWindowDC(w, true, &clip);
  *paint = PAINTSTRUCT{};
  paint->hdc = dc;
  paint->rcPaint = update.Bounds();
  paint->fErase = TRUE;
  if (!dc) return 0;
  // EndPaint finds the DC to release through this entry, so each successful BeginPaint needs an
  // EndPaint with the same window and PAINTSTRUCT.
  Painting().push_back(PaintingDC{window, dc});
  // A nonzero answer means that the background was erased, which leaves nothing for the caller to
  // erase.
  if (erase) paint->fErase = Deliver(window, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
  return dc;
}

void WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint) return;
  auto& list = Painting();
  for (auto it = list.begin(); it != list.end(); ++it) {
    // Both the window and the DC must match a recorded BeginPaint; a call without one releases
    // nothing.
    if (it->hwnd == window && it->dc == paint->hdc) {
      list.erase(it);
      ReleaseWindowDC(paint->hdc);
      return;
    }
  }
}

void WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  // Without a window the rectangle is in screen coordinates and every window seen there is
  // invalidated, with erasing whatever `erase` says.
  if (window == 0) {
    InvalidateScreenArea(Region(rect ? *rect : ScreenBounds()));
    return;
  }
  Window* w = Find(window);
  if (!w) return;
  AddUpdate(w, Region(rect ? *rect : ClientBounds(w)), erase != 0, true);
}

void WINAPI InvalidateRgn(HWND window, HRGN region, BOOL erase) {
  Window* w = Find(window);
  if (!w) return;
  // No region, or a handle that gives none, means the whole client area.
  const Region* r = region ? RegionOf(region) : nullptr;
  AddUpdate(w, r ? *r : Region(ClientBounds(w)), erase != 0, true);
}

void WINAPI ValidateRect(HWND window, const RECT* rect) {
  Window* w = Find(window);
  if (!w) return;
  if (rect) {
    w->update = w->update.Subtract(*rect);
  } else {
    w->update = Region();
    w->internalPaint = false;
  }
  // The erase request lasts until the update region is empty, so what remains after a partial
  // validation is still erased.
  if (w->update.Empty()) w->erase = false;
}

void WINAPI ValidateRgn(HWND window, HRGN region) {
  Window* w = Find(window);
  if (!w) return;
  const Region* r = region ? RegionOf(region) : nullptr;
  if (r) {
    w->update = w->update.Subtract(*r);
  } else {
    w->update = Region();
    w->internalPaint = false;
  }
  if (w->update.Empty()) w->erase = false;
}

// Delivers the pending paints directly, parents before children, without waiting for the queue to
// run dry. A hidden window stops its whole branch.
void WINAPI UpdateWindow(HWND window) {
  Window* w = Find(window);
  if (!w || !IsShown(w)) return;
  if (w->ncDirty) {
    SendNcPaint(w);
    if (!(w = Find(window))) return;
  }
  if (!w->update.Empty() || w->internalPaint) {
    Deliver(window, WM_PAINT, 0, 0);
    if (!(w = Find(window))) return;
  }
  // Handlers may destroy children, so the loop runs over a copy, and the recursive call ignores
  // handles that no longer find a window.
  const std::vector<HWND> children = w->children;
  for (HWND c : children) UpdateWindow(c);
}

BOOL WINAPI GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
  Window* w = Find(window);
  if (!w) return FALSE;
  // Taken before the erase message, so the rectangle and the return value describe the region as
  // it stood on entry. The region itself is not validated here.
  const RECT bounds = w->update.Bounds();
  if (rect) *rect = bounds;
  if (erase && w->erase && !w->update.Empty()) {
    Region clip = w->update;
    const POINT o = ClientOrigin(w);
    clip.Offset(o.x, o.y);
    const HDC dc = MakeWindowDC(w, true, &clip);
    // Cleared first, so the next BeginPaint does not erase the same area again.
    w->erase = false;
    if (dc) {
      Deliver(window, WM_ERASEBKGND, dc, 0);
      ReleaseWindowDC(dc);
    }
  }
  return !Empty(bounds);
}

int WINAPI GetUpdateRgn(HWND window, HRGN region, BOOL erase) {
  Window* w = Find(window);
  if (!w || !region) return ERROR;
  // Copied before the erase, so what the handler does cannot change the caller's region.
  SetRegion(region, w->update);
  if (erase) GetUpdateRect(window, nullptr, TRUE);
  if (w->update.Empty()) return NULLREGION;
  return w->update.IsRect() ? SIMPLEREGION : COMPLEXREGION;
}

BOOL WINAPI RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
  Window* w = window ? Find(window) : &Desktop();
  if (!w) return FALSE;
  Region area = Region(ClientBounds(w));
  // A region wins over a rectangle, and with neither the whole client area is meant.
  if (region && RegionOf(region)) area = *RegionOf(region);
  else if (rect) area = Region(*rect);
  // RDW_ALLCHILDREN outranks RDW_NOCHILDREN; with neither flag, WS_CLIPCHILDREN decides.
  const bool children = (flags & RDW_ALLCHILDREN) || (!(flags & RDW_NOCHILDREN) && !(w->style & WS_CLIPCHILDREN));
  if (flags & RDW_INVALIDATE) {
    if (flags & RDW_FRAME) w->ncDirty = true;
    if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
    if (flags & RDW_ALLCHILDREN) {
      ForEachWindow(w, [&](Window* x) {
        if (x == w) {
          // The window gets only the requested area, while its descendants below are invalidated
          // whole. AddUpdate must not descend here because the loop visits them itself.
          AddUpdate(x, area, (flags & RDW_ERASE) != 0, false);
        } else {
          x->update = Region(ClientBounds(x));
          if (flags & RDW_ERASE) x->erase = true;
          if (flags & RDW_FRAME) x->ncDirty = true;
        }
      });
    } else {
      AddUpdate(w, area, (flags & RDW_ERASE) != 0, children);
    }
  }
  if (flags & RDW_VALIDATE) {
    // Validation touches this window alone; its children keep their update regions.
    w->update = w->update.Subtract(area);
    if (flags & RDW_NOFRAME) w->ncDirty = false;
    if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
    if (flags & RDW_NOERASE) w->erase = false;
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(window);
  return TRUE;
}

void WINAPI ScrollWindow(HWND window, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Without backing stores the cheapest correct scroll repaints the area.
  Window* w = Find(window);
  if (!w) return;
  RECT area = scroll ? *scroll : ClientBounds(w);
  if (clip) area = Intersection(area, *clip);
  for (HWND h : w->children) {
    Window* c = Find(h);
    // Children move along only when the whole client area scrolls, not when a rectangle is given.
    if (!c || scroll) continue;
    c->rect = Offset(c->rect, dx, dy);
  }
  // Comes after the move, so the children are invalidated where they now stand.
  AddUpdate(w, Region(area), true, true);
}
