// The window and its class, the window tree (one z-ordered tree under the
// desktop), and the helpers every room of the window manager uses; the
// other rooms' own headers sit beside them (input/input.h, ...). The state
// behind these is gathered in wm_state.h. Internal to w16user.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/region.h"
#include "platform/user.h"

namespace platform::user {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  bool global = false;
  WNDCLASS wc{};  // name pointers are not kept; see menuName
  std::string menuName;
  std::vector<BYTE> extra;
  int windows = 0;
};

struct Window {
  HWND hwnd = 0;
  std::shared_ptr<WindowClass> cls;
  HINSTANCE instance = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;  // the desktop for top-level windows; 0 only for the desktop
  HWND owner = 0;
  std::vector<HWND> children;  // front to back
  RECT rect{};    // in the parent's client coordinates
  RECT client{};  // relative to the window's top-left corner
  WORD id = 0;
  HMENU menu = 0;
  HMENU sysMenu = 0;
  std::string text;
  WNDPROC proc = nullptr;
  std::vector<BYTE> extra;
  LONG_PTR userData = 0;
  Region update;  // client coordinates
  bool erase = false;
  bool ncDirty = false;
  bool internalPaint = false;
  bool destroying = false;
  RECT restore{};  // the normal rectangle while minimized or maximized
  bool hasRestore = false;
  bool maximizedBeforeMinimize = false;
  HWND lastActivePopup = 0;
  std::vector<std::pair<std::string, HANDLE>> props;
  bool system = false;  // the desktop and the menus' own windows
  bool ncActive = false;  // caption drawn in the active colour (WM_NCACTIVATE)
  HWND remote = 0;  // a window of another running copy of the program, reached by its socket
  bool otherTask = false;  // a service of the layer: its posted messages are served at every look at the queue
};

// ---- Tree ----------------------------------------------------------------------

Window* Find(HWND hwnd);  // nullptr for 0, stale and destroyed handles
Window& Desktop();
// Whether the desktop (and so the display) is there yet.
bool DesktopExists();
HWND DesktopHandle();
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);
// Front-to-back list the window sits in (its parent's children).
std::vector<HWND>& Siblings(Window* w);
// The deepest shown window under a screen point, looking through `passed`.
Window* DeepestWindowAt(POINT p, const std::vector<HWND>& passed = {});
// Pre-order walk of the tree below and including `root`.
void ForEachWindow(Window* root, const std::function<void(Window*)>& visit);
// New handle and table slot; the window is not yet in the tree.
Window* AllocateWindow();
// Removes from the table; the object lives until the outermost dispatch
// returns, so callers up the stack may still read it.
void FreeWindow(HWND hwnd);
void CollectGarbage();  // frees retired windows when no procedure is running
int DispatchDepth();

// Z order (zorder.cpp): where a window goes among its siblings, and out of them.
void PlaceInZOrder(Window* w, HWND insertAfter);
void UnlinkFromTree(Window* w);

// ---- Geometry ----------------------------------------------------------------

RECT ScreenRect(const Window* w);        // the window rectangle on screen
RECT ScreenClientRect(const Window* w);  // the client rectangle on screen
POINT ClientOrigin(const Window* w);     // screen position of client (0, 0)
bool IsShown(const Window* w);           // it and every ancestor visible
bool IsEnabledChain(const Window* w);    // it and every ancestor enabled
void UpdateClientRect(Window* w);        // after style, menu or size changes
bool IsMinimized(const Window* w);
bool IsMaximized(const Window* w);

// The menu bar's height (system metrics).
int MenuBarHeight();

// ---- Painting ------------------------------------------------------------------

// Visible part of the window on screen: its rectangle (or client
// rectangle), inside every ancestor's client area, minus the windows in
// front of it, minus its children when asked.
Region VisibleRegion(const Window* w, bool clientOnly, bool clipChildren);
// Invalidates what shows of `screenArea` in every window (exposed areas).
void InvalidateScreenArea(const Region& screenArea);
// The whole window, frame, client area and (optionally) children, with erase.
void InvalidateWhole(Window* w, bool children);
void AddUpdate(Window* w, const Region& clientArea, bool erase, bool children);
void MarkScreenDirty(const RECT& screenRect);
// A DC on the screen for the window: client or whole window, clipped.
HDC MakeWindowDC(Window* w, bool client, const Region* extraClip = nullptr);
void ReleaseWindowDC(HDC dc);
// Finds a window that needs WM_PAINT (NC repaints happen on the way).
HWND NextPaintWindow(HWND filter);
void PaintDesktop(const Region& screenArea);
HBRUSH BackgroundBrush(HBRUSH classBrush);  // resolves COLOR_* + 1

// ---- Messages ------------------------------------------------------------------

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool FilterMatches(HWND filter, HWND target);
void PurgeMessages(HWND hwnd);
// One turn of a loop the layer runs itself (the menu loop, dragging a
// frame): a message taken, nothing yet and the wait for it over, or the
// end (nothing can arrive any more, or WM_QUIT, which is posted again for
// the program's own loop).
enum class LoopTurn { Message, Waited, End };
LoopTurn NextLoopMessage(MSG* msg);
void MarkWindowAlive(HWND hwnd, bool alive);  // for the thread-safe post
// The name RegisterWindowMessage gave the number; empty for another.
std::string RegisteredMessageName(UINT message);
// Drops the posted messages, the quit request and the registered messages,
// under the queue's lock.
void ResetQueue();

// ---- Time and timers -------------------------------------------------------------

DWORD Now();
// The longest time between the clicks of a double click (system metrics).
UINT DoubleClickTime();
// Earliest due time of a timer (kWaitForever when none).
DWORD NextTimerDue();
bool TakeDueTimer(HWND filter, bool remove, MSG* msg);
void KillWindowTimers(HWND hwnd);

// ---- Procedures ----------------------------------------------------------------

LRESULT CallProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
std::shared_ptr<WindowClass> FindClass(LPCSTR name, HINSTANCE instance);
// Registers the standard classes when `name` is one of them and they are
// not there yet (a fresh window manager); whether `name` was made.
bool RegisterStandardClass(LPCSTR name);
BOOL ApplyWindowPos(HWND hwnd, HWND insertAfter, RECT rect, UINT flags);
MINMAXINFO QueryMinMax(Window* w);
// WM_SIZE's kind for the window's state (SIZE_MINIMIZED, ...), and WM_SIZE
// and WM_MOVE sent for its rectangles as they are.
WPARAM SizeKind(const Window* w);
void SendSizeAndMove(Window* w, WPARAM kind);
void ResizeDesktop();
// Another running copy of the program: its top-level windows are found by
// class and title and raised through a local socket. The first copy of a
// program serves the requests once it has a window.
HWND FindRemoteWindow(LPCSTR className, LPCSTR title);
BOOL RemoteSetWindowPos(const Window* proxy, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void StartServingOtherCopies();
void ServeOtherCopies();  // answers what came in, on the program's thread
// The other copies' socket name, its address, and the answer to one request
// line (on the program's thread): exposed for the tests and the fuzz target.
#pragma GCC visibility push(default)
std::string OtherCopySocketName();
sockaddr_un OtherCopySocketAddress(socklen_t* length);
std::string AnswerOtherCopy(const std::string& line);
#pragma GCC visibility pop
HICON LoadResourceIcon(HINSTANCE instance, LPCSTR name);
// A new icon handle for a mask and a picture of the same size.
HICON AddIcon(Surface mask, Surface colour);
HCURSOR LoadResourceCursor(HINSTANCE instance, LPCSTR name);

// ---- Host ------------------------------------------------------------------------

Display& Host();
Surface& Screen();
RECT ScreenBounds();
// Idle hook, present, then wait for input or a timer; false when nothing
// can ever arrive (a virtual screen with nothing scripted and no timer).
bool WaitForInputOrGiveUp();
void PresentIfDue();
void PresentNow();
void OnScreenResized();
// SIGINT and SIGTERM end a program with a host window as the desktop's end
// of session does; so does the display going away. Fetching a message
// runs that end once it is asked for.
void WatchHostSignals();
void EndSessionIfAsked();

// The letter after a single '&' of a caption or menu text, lower case; 0 for none.
char MnemonicOf(const std::string& text);

// Rectangles.
inline bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }
inline bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
inline RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (Empty(r)) r = RECT{0, 0, 0, 0};
  return r;
}
inline LPARAM PointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace platform::user
