// The shown dialog: made from the edited template (compiled by the
// resource compiler, so it looks as the program will show it), with the
// selection marked around the selected control. The controls never see
// the mouse or the keys: the editor takes them to select, place, move,
// size, delete and edit controls.
#include <cstdio>
#include <map>

#include "editor.h"
#include "platform/gdi.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"

namespace dlgedit {
namespace {

constexpr int kMark = 2;     // the frame around the selected control, outside it
constexpr int kHandle = 6;   // the sizing handle at its lower right corner

LRESULT CALLBACK PlaceholderProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    const HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    char name[64] = "";
    GetClassName(window, name, sizeof name);
    SetBkMode(dc, TRANSPARENT);
    SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    DrawText(dc, name, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    EndPaint(window, &ps);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Classes of the program's own that the editor does not have get a box
// with their name, so the dialog can still be made.
void StandInForUnknownClasses(const Editor& e, const rc::DialogSource& dialog) {
  for (const rc::DialogControlSource& c : dialog.controls) {
    if (c.classCode) continue;
    WNDCLASS wc{};
    if (GetClassInfo(e.instance, c.className.c_str(), &wc) || GetClassInfo(0, c.className.c_str(), &wc)) continue;
    wc = WNDCLASS{};
    wc.lpfnWndProc = PlaceholderProc;
    wc.hInstance = e.instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.lpszClassName = c.className.c_str();
    RegisterClass(&wc);
  }
}

RECT Pixels(const Editor& e, const rc::DialogControlSource& c) {
  RECT r{c.x, c.y, c.x + c.cx, c.y + c.cy};
  MapDialogRect(e.design, &r);
  return r;
}

rc::DialogSource& Current(Editor& e) { return e.document.dialogs[static_cast<size_t>(e.current)]; }

void Invalidate(Editor& e) {
  if (e.design) InvalidateRect(e.design, nullptr, TRUE);
}

void OpenStyle(Editor& e, int index) {
  // The style dialog works on a copy, so the document stays as it was when EditControlStyle
  // returns false.
  rc::DialogControlSource control = Current(e).controls[static_cast<size_t>(index)];
  if (!EditControlStyle(e, control)) return;
  Current(e).controls[static_cast<size_t>(index)] = control;
  MarkChanged(e);
  RebuildDesign(e);
}

// The control of the shown dialog a window belongs to, or -1.
int ControlOf(const Editor& e, HWND window) {
  while (window && GetParent(window) != e.design) window = GetParent(window);
  // The climb passes through inner windows, such as the edit field of a combo box, up to a direct
  // child of the dialog; it runs out at null for a window elsewhere.
  if (!window) return -1;
  const int index = GetDlgCtrlID(window) - kPreviewIdBase;
  if (e.current < 0 || index < 0) return -1;
  return index < static_cast<int>(e.document.dialogs[static_cast<size_t>(e.current)].controls.size()) ? index : -1;
}

// The controls of the shown dialog are the editor's: it takes their mouse
// and keys (also while a style dialog runs its own loop) and leaves them
// only their painting.
std::map<HWND, WNDPROC> ownProcs;

POINT ScreenPoint(HWND window, LPARAM lParam) {
  // The words are read as signed, so 0xFFFF is -1, a point just left of or above the client area.
  POINT p{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
          static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
  ClientToScreen(window, &p);
  return p;
}

// The smallest control at a point of the dialog, for presses that reach
// the dialog itself.
int ControlAt(Editor& e, POINT screen) {
  POINT at = screen;
  ScreenToClient(e.design, &at);
  int best = -1;
  long bestArea = 0;
  const auto& controls = e.document.dialogs[static_cast<size_t>(e.current)].controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    RECT r{controls[i].x, controls[i].y, controls[i].x + controls[i].cx, controls[i].y + controls[i].cy};
    MapDialogRect(e.design, &r);
    const long area = static_cast<long>(r.right - r.left) * (r.bottom - r.top);
    // In a group box of 200 by 100 pixels a button of 50 by 14 wins with 700 against 20000. Equal
    // areas keep the earlier control.
    if (PtInRect(&r, at) && (best < 0 || area < bestArea)) best = static_cast<int>(i), bestArea = area;
  }
  return best;
}

void Select(Editor& e, int index) {
  e.selected = index;
  Invalidate(e);
}

// baseX is the pixels of 4 units: with 6, 30 pixels are 20 units and 10 pixels are 6, the fraction
// being cut off toward zero.
int16_t UnitsX(const Editor& e, int pixels) { return static_cast<int16_t>(pixels * 4 / e.baseX); }
int16_t UnitsY(const Editor& e, int pixels) { return static_cast<int16_t>(pixels * 8 / e.baseY); }

// One above the highest identifier in use, from 100 up; 0xFFFF is passed over, so 100, 105 and
// 0xFFFF give 106.
uint16_t FreeId(const rc::DialogSource& dialog) {
  uint16_t id = 100;
  for (const rc::DialogControlSource& c : dialog.controls)
    if (c.id != 0xFFFF && c.id >= id) id = static_cast<uint16_t>(c.id + 1);
  return id;
}

void Place(Editor& e, POINT screen) {
  const Tool& tool = e.tools[static_cast<size_t>(e.placing)];
  e.placing = -1;
  InvalidateRect(e.toolbox, nullptr, TRUE);
  if (e.current < 0) return;
  POINT at = screen;
  ScreenToClient(e.design, &at);
  RECT client;
  GetClientRect(e.design, &client);
  if (!PtInRect(&client, at)) return;
  rc::DialogControlSource c;
  c.x = UnitsX(e, at.x);
  c.y = UnitsY(e, at.y);
  c.id = FreeId(Current(e));
  if (tool.library) {
    const LibraryClass& l = *tool.library;
    c.className = l.name;
    c.style = WS_CHILD | WS_VISIBLE | l.defaultStyle;
    c.text.text = l.description;
    // The high bit marks a size in pixels.
    c.cx = (l.width & 0x8000) ? UnitsX(e, l.width & 0x7FFF) : static_cast<int16_t>(l.width);
    // With baseY 13, 0x801A means 26 pixels and becomes 16 units, while 0x001A is taken as 26
    // units.
    c.cy = (l.height & 0x8000) ? UnitsY(e, l.height & 0x7FFF) : static_cast<int16_t>(l.height);
  } else {
    c.classCode = tool.classCode;
    c.style = tool.style;
    c.text.text = tool.text;
    c.cx = tool.cx;
    c.cy = tool.cy;
  }
  Current(e).controls.push_back(c);
  e.selected = static_cast<int>(Current(e).controls.size()) - 1;
  MarkChanged(e);
  RebuildDesign(e);
}

// The selected control's window follows the model: moved at once, sized
// by making the dialog again (a combo box's window is not as high as its
// template says, so only the dialog manager sizes it right). Until then
// the marks show the new size.
void Follow(Editor& e, bool resized) {
  const rc::DialogControlSource& c = Current(e).controls[static_cast<size_t>(e.selected)];
  if (resized) {
    RebuildDesign(e);
    return;
  }
  const RECT r = Pixels(e, c);
  // The window is found by the identifier RebuildDesign gave it, base plus index, so the selection
  // must name a control of the shown dialog.
  SetWindowPos(GetDlgItem(e.design, kPreviewIdBase + e.selected), 0, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Invalidate(e);
}

void Press(Editor& e, int index, POINT screen, DWORD time) {
  if (e.placing >= 0) {
    Place(e, screen);
    return;
  }
  // The unsigned difference holds when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32
  // milliseconds. Both presses must hit the same control.
  const bool again = index >= 0 && index == e.lastPressed && time - e.lastPressTime <= GetDoubleClickTime();
  e.lastPressed = index;
  e.lastPressTime = time;
  Select(e, index);
  if (index < 0) return;
  if (again) {
    // Forgetting the control keeps a third quick press from counting as another double press.
    e.lastPressed = -1;
    OpenStyle(e, index);
    return;
  }
  const rc::DialogControlSource& c = Current(e).controls[static_cast<size_t>(index)];
  RECT r = Pixels(e, c);
  POINT at = screen;
  ScreenToClient(e.design, &at);
  // For a control whose right and bottom edges are at 100 and 50, a press from 94 and 44 on sizes
  // it; elsewhere it moves.
  e.drag = at.x >= r.right - kHandle && at.y >= r.bottom - kHandle ? Editor::Drag::Size : Editor::Drag::Move;
  e.dragFrom = screen;
  // The control is kept as it was at the press; Drag works from this copy and compares with it at
  // the end.
  e.dragStart = c;
  SetCapture(e.main);
}

void Drag(Editor& e, POINT screen, bool done) {
  rc::DialogControlSource& c = Current(e).controls[static_cast<size_t>(e.selected)];
  // The distance is measured from the press, not from the last move, so rounding does not add up:
  // with baseX 6, three moves of one pixel give 2 units, where each alone would give 0.
  const int16_t dx = UnitsX(e, screen.x - e.dragFrom.x), dy = UnitsY(e, screen.y - e.dragFrom.y);
  if (e.drag == Editor::Drag::Move) {
    c.x = static_cast<int16_t>(e.dragStart.x + dx);
    c.y = static_cast<int16_t>(e.dragStart.y + dy);
  } else {
    c.cx = static_cast<int16_t>(std::max(1, e.dragStart.cx + dx));
    c.cy = static_cast<int16_t>(std::max(1, e.dragStart.cy + dy));
  }
  Follow(e, e.drag == Editor::Drag::Size && done);
  if (!done) return;
  e.drag = Editor::Drag::None;
  ReleaseCapture();
  // The rebuild works on a copy of the dialog, so c still refers to the document here. A press
  // without movement does not mark the script as changed.
  if (c.x != e.dragStart.x || c.y != e.dragStart.y || c.cx != e.dragStart.cx || c.cy != e.dragStart.cy) MarkChanged(e);
}

BOOL CALLBACK DesignProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Editor& e = TheEditor();
  switch (message) {
    case WM_INITDIALOG: return FALSE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(dialog, &ps);
      if (e.selected >= 0 && e.current >= 0 && e.selected < static_cast<int>(Current(e).controls.size())) {
        RECT r = Pixels(e, Current(e).controls[static_cast<size_t>(e.selected)]);
        InflateRect(&r, kMark, kMark);
        const HBRUSH mark = CreateSolidBrush(RGB(0, 0, 128));
        for (int i = 0; i < kMark; ++i) {
          FrameRect(dc, &r, mark);
          // Each turn shrinks the rectangle by one, so after the loop it is the control's own
          // again: with a right edge of 100 the frames end at 102 and 101, and the handle begins
          // at 101.
          InflateRect(&r, -1, -1);
        }
        RECT handle{r.right + 1, r.bottom + 1, r.right + 1 + kHandle, r.bottom + 1 + kHandle};
        FillRect(dc, &handle, mark);
        DeleteObject(mark);
      }
      EndPaint(dialog, &ps);
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const POINT screen = ScreenPoint(dialog, lParam);
      Press(e, e.placing >= 0 ? -1 : ControlAt(e, screen), screen, static_cast<DWORD>(GetMessageTime()));
      return TRUE;
    }
    case WM_KEYDOWN: DesignKey(e, wParam); return TRUE;
    case WM_CLOSE:
      // It closes with the script: closing it (or the host window while it
      // is active) closes the editor.
      PostMessage(e.main, WM_CLOSE, 0, 0);
      return TRUE;
    default: return FALSE;
  }
}

LRESULT CALLBACK TakenControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Editor& e = TheEditor();
  const auto own = ownProcs.find(window);
  if (own == ownProcs.end()) return DefWindowProc(window, message, wParam, lParam);
  switch (message) {
    case WM_NCHITTEST: return HTCLIENT;  // statics and group boxes too
    case WM_SETCURSOR: SetCursor(LoadCursor(0, IDC_ARROW)); return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Press(e, ControlOf(e, window), ScreenPoint(window, lParam), static_cast<DWORD>(GetMessageTime()));
      return 0;
    case WM_KEYDOWN: DesignKey(e, wParam); return 0;
    // This keeps Tab, Return, Escape and the arrows from dialog navigation, so they arrive as
    // WM_KEYDOWN and go to DesignKey.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_KEYUP:
    case WM_CHAR:
      return 0;
    case WM_NCDESTROY: {
      // The procedure is copied first because erase ends the iterator; the control still gets its
      // last message through its own procedure.
      const WNDPROC proc = own->second;
      ownProcs.erase(own);
      return CallWindowProc(proc, window, message, wParam, lParam);
    }
    default: return CallWindowProc(own->second, window, message, wParam, lParam);
  }
}

BOOL CALLBACK TakeControl(HWND window, LPARAM) {
  const auto proc = reinterpret_cast<WNDPROC>(GetWindowLong(window, GWL_WNDPROC));
  // Storing TakenControlProc as a window's own procedure would make it call itself without end.
  if (proc == TakenControlProc) return TRUE;
  // The entry comes before the switch, since TakenControlProc looks it up on its first message.
  // The enumeration reaches inner windows too, such as a combo box's edit field.
  ownProcs[window] = proc;
  SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(TakenControlProc));
  return TRUE;
}

}  // namespace

void CloseDesign(Editor& e) {
  if (e.design) DestroyWindow(e.design);
  // Zero tells Invalidate and the next CloseDesign that no dialog is there, also when a rebuild
  // fails after this.
  e.design = 0;
}

void RebuildDesign(Editor& e) {
  CloseDesign(e);
  if (e.current < 0) return;
  // The template the script will have, with the editor's identifiers and
  // nothing the editor cannot make: no menu, no dialog class of its own.
  rc::DialogSource shown = Current(e);
  shown.name = {"SHOWN", 0};
  shown.nameMacro.clear();
  shown.menu = {};
  shown.className.clear();
  // A disabled dialog would get no mouse or keys, and a child style would tie it into the main
  // window; the shown copy is made a visible popup, while the document keeps its own style.
  shown.style = (shown.style & ~static_cast<uint32_t>(WS_DISABLED | WS_CHILD)) | WS_POPUP | WS_VISIBLE;
  for (size_t i = 0; i < shown.controls.size(); ++i) {
    // Control 3 becomes 0x7003, which is how ControlOf and Follow get between windows and the
    // model.
    shown.controls[i].id = static_cast<uint16_t>(kPreviewIdBase + i);
    shown.controls[i].idName.clear();
  }
  // This must run before the dialog is created, since one control of an unregistered class can
  // make the creation fail.
  StandInForUnknownClasses(e, shown);
  rc::CompileResult compiled;
  try {
    compiled = rc::CompileText(DialogText(shown, nullptr), "shown.rc", {});
  } catch (const rc::CompileError& error) {
    MessageBox(e.main, error.what(), "Dialog Editor", MB_OK | MB_ICONSTOP);
    return;
  }
  e.design = CreateDialogIndirect(e.instance, compiled.resources.front().data.data(), e.main, DesignProc);
  if (!e.design) {
    MessageBox(e.main, "The dialog cannot be shown: one of its controls cannot be made.", "Dialog Editor",
               MB_OK | MB_ICONSTOP);
    return;
  }
  EnumChildWindows(e.design, TakeControl, 0);
  RECT units{0, 0, 4, 8};
  MapDialogRect(e.design, &units);
  // A rectangle of 4 by 8 units gives the divisors of UnitsX and UnitsY; the floor of 1 keeps them
  // from being zero.
  e.baseX = std::max<int>(1, units.right);
  e.baseY = std::max<int>(1, units.bottom);
  POINT at{kToolboxWidth + 16, 16};
  ClientToScreen(e.main, &at);
  SetWindowPos(e.design, 0, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(e.design, SW_SHOW);
  POINT client{0, 0};
  ClientToScreen(e.design, &client);
  std::fprintf(stderr, "dialog %s at %d %d units %d %d\n", Current(e).name.Describe().c_str(), client.x, client.y,
               e.baseX, e.baseY);
  std::fflush(stderr);
}

void ShowDialog(Editor& e, int dialog) {
  e.current = dialog;
  // The old selection is an index into the dialog shown before, so it is dropped before the
  // rebuild paints.
  e.selected = -1;
  e.placing = -1;
  RebuildDesign(e);
}

void NewDialog(Editor& e) {
  rc::DialogSource d;
  int n = 1;
  while (FindDialog(e.document, "Dialog" + std::to_string(n)) >= 0) ++n;
  d.name = {"Dialog" + std::to_string(n), 0};
  d.cx = 200;
  d.cy = 120;
  d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  d.hasCaption = true;
  d.caption = "New dialog";
  d.hasFont = true;
  d.pointSize = 8;
  d.face = "MS Sans Serif";
  e.document.dialogs.push_back(d);
  // dialogs and changed run in parallel by index, and the list box selection below uses the same
  // index, so all three must grow together.
  e.document.changed.push_back(true);
  SendMessage(e.dialogList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.name.text.c_str()));
  SendMessage(e.dialogList, LB_SETCURSEL, static_cast<WPARAM>(e.document.dialogs.size() - 1), 0);
  MarkChanged(e);
  ShowDialog(e, static_cast<int>(e.document.dialogs.size()) - 1);
}

void StartPlacing(Editor& e, int tool) {
  if (e.current < 0) {
    MessageBox(e.main, "Open a dialog first, or make a new one.", "Dialog Editor", MB_OK | MB_ICONINFORMATION);
    return;
  }
  e.placing = tool;
  InvalidateRect(e.toolbox, nullptr, TRUE);
  SetCapture(e.main);
  const LibraryClass* l = e.tools[static_cast<size_t>(tool)].library;
  SetCursor(l && l->cursor ? l->cursor : LoadCursor(0, IDC_CROSS));
}

void CapturedMouse(Editor& e, UINT message, POINT screen) {
  if (e.placing >= 0) {
    const LibraryClass* l = e.tools[static_cast<size_t>(e.placing)].library;
    // The system sends no WM_SETCURSOR while the mouse is captured, so the cursor is set on each
    // move.
    if (message == WM_MOUSEMOVE) SetCursor(l && l->cursor ? l->cursor : LoadCursor(0, IDC_CROSS));
    if (message == WM_LBUTTONDOWN) {
      // The capture goes before Place, which may rebuild the dialog or open a message box.
      ReleaseCapture();
      Place(e, screen);
    }
    return;
  }
  if (e.drag != Editor::Drag::None && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP))
    Drag(e, screen, message == WM_LBUTTONUP);
}

void DesignKey(Editor& e, UINT key) {
  if (key == VK_ESCAPE) {
    if (e.placing >= 0) {
      e.placing = -1;
      ReleaseCapture();
      InvalidateRect(e.toolbox, nullptr, TRUE);
    } else {
      Select(e, -1);
    }
    return;
  }
  if (e.current < 0) return;
  auto& controls = Current(e).controls;
  if (key == VK_TAB && !controls.empty()) {
    // From no selection, -1, this gives control 0; from the last of five, 5 % 5 leads back to 0.
    Select(e, (e.selected + 1) % static_cast<int>(controls.size()));
    return;
  }
  if (e.selected < 0) return;
  rc::DialogControlSource& c = controls[static_cast<size_t>(e.selected)];
  const bool sizing = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // References let one switch serve both jobs: with Shift held the arrows change the size,
  // otherwise the position.
  int16_t& x = sizing ? c.cx : c.x;
  int16_t& y = sizing ? c.cy : c.y;
  switch (key) {
    case VK_LEFT: --x; break;
    case VK_RIGHT: ++x; break;
    case VK_UP: --y; break;
    case VK_DOWN: ++y; break;
    case VK_DELETE:
      // Erasing shifts the later controls down and leaves c, x and y dangling, so the selection is
      // cleared, the dialog is rebuilt with new identifiers, and nothing below runs.
      controls.erase(controls.begin() + e.selected);
      e.selected = -1;
      MarkChanged(e);
      RebuildDesign(e);
      return;
    case VK_RETURN: OpenStyle(e, e.selected); return;
    default: return;
  }
  c.cx = std::max<int16_t>(c.cx, 1);
  c.cy = std::max<int16_t>(c.cy, 1);
  Follow(e, sizing);
  MarkChanged(e);
}

}  // namespace dlgedit
