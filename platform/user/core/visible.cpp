// Visible regions and the DCs the layer hands out on the screen: a window
// draws only where it shows, inside its ancestors and not under the windows
// in front of it.
#include <map>

#include "core/wm.h"
#include "core/wm_state.h"
#include "platform/gdi.h"
#include "platform/gdi_surface.h"

namespace platform::user {
namespace {

std::map<HDC, OutstandingDC>& DCs() { return Wm().dcs; }

// Top-level windows never draw over each other; a child draws over the
// siblings in front of it unless it asks not to (WS_CLIPSIBLINGS), and
// overlapping siblings then paint in Z order, the back one last.
void SubtractFront(Region& vis, const Window* c) {
  Window* p = Find(c->parent);
  if (!p) return;
  if ((c->style & WS_CHILD) && !(c->style & WS_CLIPSIBLINGS)) return;
  for (HWND s : p->children) {
    if (s == c->hwnd) break;
    Window* sw = Find(s);
    if (sw && (sw->style & WS_VISIBLE)) vis = vis.Subtract(ScreenRect(sw));
  }
}

}  // namespace

Region VisibleRegion(const Window* w, bool clientOnly, bool clipChildren) {
  if (!w || !IsShown(w)) return Region();
  Region vis(clientOnly ? ScreenClientRect(w) : ScreenRect(w));
  vis = vis.Intersect(ScreenBounds());
  for (const Window* c = w; c && c->parent != 0; c = Find(c->parent)) {
    const Window* p = Find(c->parent);
    if (!p) break;
    if (p->parent != 0) vis = vis.Intersect(ScreenClientRect(p));
    SubtractFront(vis, c);
    if (vis.Empty()) return vis;
  }
  if (clipChildren) {
    for (HWND h : w->children) {
      Window* c = Find(h);
      if (c && (c->style & WS_VISIBLE)) vis = vis.Subtract(ScreenRect(c));
    }
  }
  return vis;
}

HDC MakeWindowDC(Window* w, bool client, const Region* extraClip) {
  const RECT origin = client ? ScreenClientRect(w) : ScreenRect(w);
  const bool clipChildren = w->parent == 0 || (w->style & WS_CLIPCHILDREN);
  Region vis = VisibleRegion(w, client, clipChildren);
  if (extraClip) vis = vis.Intersect(*extraClip);
  const HDC dc = CreateSurfaceDC(Screen(), POINT{origin.left, origin.top}, vis);
  if (dc) DCs()[dc] = OutstandingDC{w->hwnd, vis.Bounds()};
  return dc;
}

void ReleaseWindowDC(HDC dc) {
  auto it = DCs().find(dc);
  if (it == DCs().end()) return;
  MarkScreenDirty(it->second.bounds);
  DCs().erase(it);
  ReleaseSurfaceDC(dc);
}

HDC ScreenDC() {
  const HDC dc = CreateSurfaceDC(Screen(), POINT{0, 0}, Region(ScreenBounds()));
  if (dc) DCs()[dc] = OutstandingDC{0, ScreenBounds()};
  return dc;
}

void PaintDesktop(const Region& screenArea) {
  Window& d = Desktop();
  const HDC dc = MakeWindowDC(&d, true, &screenArea);
  if (!dc) return;
  const RECT r = ScreenBounds();
  FillRect(dc, &r, GetSysColorBrush(COLOR_BACKGROUND));
  ReleaseWindowDC(dc);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HDC WINAPI GetDC(HWND window) {
  if (window == 0) return ScreenDC();
  Window* w = Find(window);
  return w ? MakeWindowDC(w, true) : 0;
}

HDC WINAPI GetWindowDC(HWND window) {
  if (window == 0) return ScreenDC();
  Window* w = Find(window);
  return w ? MakeWindowDC(w, false) : 0;
}

int WINAPI ReleaseDC(HWND, HDC dc) {
  if (DCs().find(dc) == DCs().end()) return 0;
  ReleaseWindowDC(dc);
  return 1;
}

HWND WINAPI WindowFromDC(HDC dc) {
  auto it = DCs().find(dc);
  return it == DCs().end() ? 0 : it->second.hwnd;
}

BOOL WINAPI LockWindowUpdate(HWND) { return TRUE; }
