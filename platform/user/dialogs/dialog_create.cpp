// Dialogs from templates: the font (DS_SETFONT, created bold as the 16-bit
// dialog manager did), the window in dialog units around its client area,
// placed relative to the owner and kept on the screen, the controls of
// any registered class with WM_SETFONT, then WM_INITDIALOG. CreateDialog
// and its variants are the modeless entries.
#include <algorithm>
#include <string>

#include "dialogs/dialog_state.h"
#include "platform/resources.h"

namespace platform::user {

// Read by DefDlgProc when the dialog window's WM_NCCREATE comes.
DialogCreation* pendingDialog = nullptr;

namespace {

// A value left at its defaults (font 0, own false) stands for a template without a font. own says
// that somebody has to delete the handle: the dialog state once the window has taken it over,
// CreateDialogFromTemplate until then.
struct DialogFont {
  HFONT font = 0;
  bool own = false;
};

// A memory DC serves just to read the vertical resolution. Points become pixels as pointSize * dpi
// / 72, so 8 points at 96 dpi come to about 10.7 pixels. The minus sign makes CreateFont take the
// height as that of the characters, without the internal leading.
DialogFont MakeFont(const rc::DialogTemplate& t) {
  if (!t.hasFont) return {};
  const HDC screen = CreateCompatibleDC(0);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  DeleteDC(screen);
  const HFONT font = CreateFont(-MulDivRound(t.pointSize, dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                                t.faceName.c_str());
  // If CreateFont fails, own stays false and the later clean-up has nothing to delete.
  return DialogFont{font, font != 0};
}

// An ordinal 5 becomes "#5", the string form of an integer resource name, so a control can get a
// resource id through its window text.
std::string TextOf(const rc::NameOrOrdinal& n) {
  if (n.ordinal) return "#" + std::to_string(*n.ordinal);
  return n.text;
}

// Horizontal dialog units are quarters of baseX, vertical ones eighths of baseY: with base units
// of 8 by 16, the position (10, 10) is pixel (20, 20). A child dialog keeps these coordinates as
// they are, relative to its parent's client area.
POINT Placement(const rc::DialogTemplate& t, DWORD style, HWND owner, const RECT& frame, int baseX, int baseY) {
  POINT p{MulDivRound(t.x, baseX, 4), MulDivRound(t.y, baseY, 8)};
  if (style & WS_CHILD) return p;
  // This has to come before the clamping, which compares against screen coordinates.
  if (owner && !(style & DS_ABSALIGN)) ClientToScreen(owner, &p);
  // A top-level dialog stays on the screen where it can.
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // The order of min and max matters for a dialog larger than the screen. With a width of 700 on a
  // 640 screen, min gives at most -60 and max lifts that to 0, so the left edge with the start of
  // the caption stays visible.
  p.x = std::max(0, std::min(p.x, screenW - width));
  p.y = std::max(0, std::min(p.y, screenH - height));
  return p;
}

}  // namespace

// Returns 0 on failure, also when the dialog is destroyed by its own procedure on the way. modal
// makes no loop here; it is stored in the dialog state and forces the window to be shown.
HWND CreateDialogFromTemplate(HINSTANCE instance, std::span<const uint8_t> bytes, HWND owner, DLGPROC proc,
                              LPARAM init, bool modal) {
  const auto t = rc::ParseDialogTemplate(bytes);
  if (!t) return 0;
  const DialogFont font = MakeFont(*t);
  // Every size and position below scales with these units, so the font has to exist before the
  // window does.
  const SIZE base = FontBaseUnits(font.font);
  const DWORD style = t->style;
  DWORD exStyle = 0;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;
  HMENU menu = 0;
  // For a child window the menu argument of CreateWindowEx is a control id, so a child dialog
  // loads no menu.
  if (!t->menu.Empty() && !(style & WS_CHILD))
    menu = LoadMenu(instance, t->menu.ordinal ? MAKEINTRESOURCE(*t->menu.ordinal) : t->menu.text.c_str());
  RECT frame{0, 0, MulDivRound(t->cx, base.cx, 4), MulDivRound(t->cy, base.cy, 8)};
  // The template gives the size of the client area. This grows the rectangle outwards, so left and
  // top can turn negative and the window size is taken as right - left and bottom - top.
  AdjustWindowRectEx(&frame, style, menu != 0, exStyle);
  const POINT at = Placement(*t, style, owner, frame, base.cx, base.cy);
  const std::string className = t->className.empty() ? kDialogClass : t->className;

  DialogCreation creation{proc, font.font, font.own, base.cx, base.cy, modal};
  // WM_NCCREATE arrives inside CreateWindowEx, so the pointer has to be set before the call. It
  // points to a local and is cleared again right after.
  pendingDialog = &creation;
  // WS_VISIBLE is held back so that the dialog does not appear before its controls are made.
  const HWND dialog = CreateWindowEx(exStyle, className.c_str(), t->caption.c_str(), style & ~WS_VISIBLE, at.x, at.y,
                                     frame.right - frame.left, frame.bottom - frame.top, owner, menu, instance, nullptr);
  // DefDlgProc clears the pointer when it copies the data. From then on the dialog state owns the
  // font; if that did not happen, the failure paths below delete it here.
  const bool taken = pendingDialog == nullptr;
  pendingDialog = nullptr;
  if (!dialog) {
    if (!taken && font.own) DeleteObject(font.font);
    if (menu) DestroyMenu(menu);
    return 0;
  }
  auto s = DialogStateOf(dialog);
  if (!s) {
    // A dialog class of the program's own that did not pass WM_NCCREATE
    // on to DefDlgProc.
    DestroyWindow(dialog);
    if (!taken && font.own) DeleteObject(font.font);
    return 0;
  }
  for (const rc::DialogItem& item : t->items) {
    const std::string text = TextOf(item.text);
    std::vector<uint8_t> data = item.extra;
    // Mapping the edges instead of the size keeps neighbours aligned: a control ending at unit 6
    // and one starting there get the same pixel, whatever the rounding.
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    MapDialogRect(dialog, &r);
    // The style is forced to a child window, whatever the template says, and the menu argument
    // carries the control id.
    const HWND control =
        CreateWindowEx(0, item.className.c_str(), text.c_str(), (item.style | WS_CHILD) & ~WS_POPUP, r.left, r.top,
                       r.right - r.left, r.bottom - r.top, dialog, static_cast<HMENU>(item.id), instance,
                       data.empty() ? nullptr : data.data());
    if (!control) {
      // A control nobody can make (no such class): no dialog, as the
      // original refused it.
      DestroyWindow(dialog);
      // The font is not deleted here, since the dialog state owns it by now and DefDlgProc deletes
      // it on WM_NCDESTROY.
      return 0;
    }
    if (t->hasFont) SendMessage(control, WM_SETFONT, font.font, FALSE);
    // The order of this list is the tab order that DialogItems reports, independent of later
    // changes to the Z order.
    s->items.push_back(control);
    // The first default push button in the template sets the default id; later ones do not replace
    // it.
    if (!s->hasDefId && (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)) {
      s->defId = item.id;
      s->hasDefId = true;
    }
  }
  if (t->hasFont) SendMessage(dialog, WM_SETFONT, font.font, FALSE);
  // The dialog procedure sees the messages sent here and may destroy the window, hence the
  // repeated IsWindow checks. The state itself stays valid through the shared pointer s.
  if (!IsWindow(dialog)) return 0;
  const HWND first = GetNextDlgTabItem(dialog, 0, FALSE);
  if (modal || (style & WS_VISIBLE)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (!IsWindow(dialog)) return 0;
  }
  // A nonzero answer accepts first as the focus; with 0 the procedure has placed the focus itself
  // and it is left alone.
  const LRESULT wantsFocus = SendMessage(dialog, WM_INITDIALOG, first, init);
  if (!IsWindow(dialog)) return 0;
  if (wantsFocus && first && IsWindow(first)) {
    // Saved even when the dialog is not active, so that RestoreFocus finds this control when
    // WM_ACTIVATE comes later.
    s->savedFocus = first;
    if (GetActiveWindow() == dialog) DialogSetFocus(dialog, first);
  }
  return dialog;
}

}  // namespace platform::user

using namespace platform::user;

HWND WINAPI CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, owner, proc, 0);
}

HWND WINAPI CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
  const auto bytes = platform::rc::FindResourceData(instance, templateName, RT_DIALOG);
  if (bytes.empty()) return 0;
  return CreateDialogFromTemplate(instance, bytes, owner, proc, init, false);
}

HWND WINAPI CreateDialogIndirect(HINSTANCE instance, const void FAR* dialogTemplate, HWND owner, DLGPROC proc) {
  return CreateDialogIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

HWND WINAPI CreateDialogIndirectParam(HINSTANCE instance, const void FAR* dialogTemplate, HWND owner, DLGPROC proc,
                                      LPARAM init) {
  const auto* bytes = static_cast<const uint8_t*>(dialogTemplate);
  if (!bytes) return 0;
  // A bare pointer has no length, so TemplateSize supplies the one for the span.
  return CreateDialogFromTemplate(instance, std::span<const uint8_t>(bytes, TemplateSize(bytes)), owner, proc, init,
                                  false);
}
