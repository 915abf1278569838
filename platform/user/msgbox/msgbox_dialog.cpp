// The message box as a real dialog: the icon of its type, the text
// wrapped to fit and the buttons centred under it, laid out in the system
// font and centred on the screen. Escape and the Close command answer
// IDCANCEL when there is a Cancel button, IDOK in a box with OK alone, and
// nothing otherwise (Close is greyed then).
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dialogs/dialog_state.h"
#include "platform/kernel.h"

namespace platform::user {
namespace {

struct Box {
  const MessageBoxCall* call = nullptr;
  std::vector<int> buttons;
  int defaultButton = IDOK;
};

std::map<HWND, Box*>& Boxes() {
  static std::map<HWND, Box*> boxes;
  return boxes;
}

const char* ButtonText(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "&Abort";
    case IDRETRY: return "&Retry";
    case IDIGNORE: return "&Ignore";
    case IDYES: return "&Yes";
    default: return "&No";
  }
}

LPCSTR IconName(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

bool CanCancel(const Box& b) {
  return std::find(b.buttons.begin(), b.buttons.end(), IDCANCEL) != b.buttons.end() ||
         (b.buttons.size() == 1 && b.buttons[0] == IDOK);
}

void Layout(HWND dialog, const Box& b) {
  const HINSTANCE instance = GetWindowInstance(dialog);
  const HDC dc = CreateCompatibleDC(0);
  const HGDIOBJ oldFont = SelectControlFont(dc, 0);
  const SIZE unit = FontBaseUnits(0);
  const int margin = unit.cx * 2;
  const HICON icon = IconName(b.call->type) ? LoadIcon(0, IconName(b.call->type)) : 0;
  const int iconSize = GetSystemMetrics(SM_CXICON);
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  // The text wraps at five eighths of the screen, as the original's boxes did.
  const int textMax = std::max(unit.cx * 10, screenW * 5 / 8 - (icon ? iconSize + margin : 0));
  RECT text{0, 0, textMax, 0};
  DrawText(dc, b.call->text.c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  // Wrapping keeps the width it was given: text whose lines all fit
  // unbroken takes only its widest line, so a short box stays narrow.
  RECT unbroken{0, 0, 0, 0};
  DrawText(dc, b.call->text.c_str(), -1, &unbroken, DT_CALCRECT | DT_EXPANDTABS | DT_NOPREFIX);
  if (unbroken.right <= textMax) text.right = unbroken.right;
  int buttonW = unit.cx * 7;
  for (int id : b.buttons) {
    RECT label{0, 0, 0, 0};
    DrawText(dc, ButtonText(id), -1, &label, DT_CALCRECT | DT_SINGLELINE);
    buttonW = std::max<int>(buttonW, label.right + unit.cx * 3);
  }
  SelectObject(dc, oldFont);
  DeleteDC(dc);
  const int buttonH = MulDivRound(14, unit.cy, 8);
  const int gap = unit.cx * 3 / 2;
  const int textW = text.right - text.left, textH = text.bottom - text.top;
  const int contentH = std::max(icon ? iconSize : 0, textH);
  const int textX = margin + (icon ? iconSize + margin : 0);
  const int textY = margin + (contentH - textH) / 2;
  const int rowW = static_cast<int>(b.buttons.size()) * buttonW + (static_cast<int>(b.buttons.size()) - 1) * gap;
  const int clientW = std::max(textX + textW + margin, rowW + 2 * margin);
  const int buttonY = margin + contentH + unit.cy;
  const int clientH = buttonY + buttonH + unit.cy * 3 / 4;

  if (icon) {
    const HWND still = CreateWindow("static", "", WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin + (contentH - iconSize) / 2,
                                    iconSize, iconSize, dialog, static_cast<HMENU>(0xFFFF), instance, nullptr);
    SendMessage(still, STM_SETICON, icon, 0);
  }
  CreateWindow("static", b.call->text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textX, textY, textW,
               textH, dialog, static_cast<HMENU>(0xFFFF), instance, nullptr);
  int x = (clientW - rowW) / 2;
  HWND focus = 0;
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    const int id = b.buttons[i];
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                        (id == b.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    const HWND button = CreateWindow("button", ButtonText(id), style, x, buttonY, buttonW, buttonH, dialog,
                                     static_cast<HMENU>(id), instance, nullptr);
    if (id == b.defaultButton) focus = button;
    x += buttonW + gap;
  }
  RECT frame{0, 0, clientW, clientH};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLong(dialog, GWL_EXSTYLE)));
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  SetWindowPos(dialog, 0, std::max(0, (screenW - w) / 2), std::max(0, (screenH - h) / 2), w, h,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(b.defaultButton), 0);
  if (!CanCancel(b)) EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  if (focus) SetFocus(focus);
}

BOOL CALLBACK BoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* b = reinterpret_cast<Box*>(lParam);
      Boxes()[dialog] = b;
      Layout(dialog, *b);
      return FALSE;  // the focus is on the default button already
    }
    case WM_COMMAND: {
      auto it = Boxes().find(dialog);
      if (it == Boxes().end()) return FALSE;
      const Box& b = *it->second;
      const int id = wParam;
      if (std::find(b.buttons.begin(), b.buttons.end(), id) != b.buttons.end()) {
        EndDialog(dialog, id);
      } else if (id == IDCANCEL) {
        if (CanCancel(b)) EndDialog(dialog, IDOK);
        else MessageBeep(0);
      }
      return TRUE;
    }
    case WM_NCDESTROY: Boxes().erase(dialog); return FALSE;
    default: return FALSE;
  }
}

// An empty template: the box lays itself out once it knows its text.
std::vector<uint8_t> BoxTemplate(const std::string& caption, bool systemModal) {
  std::vector<uint8_t> t;
  auto dword = [&](DWORD v) {
    for (int i = 0; i < 4; ++i) t.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  dword(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | (systemModal ? DS_SYSMODAL : 0));
  t.push_back(0);                          // no items
  for (int i = 0; i < 4; ++i) t.insert(t.end(), {0, 0});  // x, y, cx, cy
  t.push_back(0);                          // no menu
  t.push_back(0);                          // the dialog class
  t.insert(t.end(), caption.begin(), caption.end());
  t.push_back(0);
  return t;
}

HWND TopLevel(HWND window) {
  HWND w = window;
  while (w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
  return w;
}

}  // namespace
}  // namespace platform::user

namespace platform {

int DialogMessageBoxPresenter::Present(const MessageBoxCall& call) {
  using namespace user;
  Box box;
  box.call = &call;
  box.buttons = MessageBoxButtons(call.type);
  box.defaultButton = MessageBoxDefaultAnswer(call.type);
  const HWND owner = IsWindow(call.owner) ? TopLevel(call.owner) : 0;
  const HINSTANCE instance = owner ? GetWindowInstance(owner) : GetModuleHandle(nullptr);
  // A system- or task-modal box holds every window of the program, not
  // just its owner.
  std::vector<HWND> held;
  if (call.type & (MB_SYSTEMMODAL | MB_TASKMODAL)) {
    EnumWindows(
        [](HWND w, LPARAM list) -> BOOL {
          if (IsWindowEnabled(w) && IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&held));
    for (HWND w : held) EnableWindow(w, FALSE);
  }
  MessageBeep(call.type & MB_ICONMASK);
  const std::vector<uint8_t> bytes = BoxTemplate(MessageBoxShownCaption(call.caption.empty() ? nullptr : call.caption.c_str()),
                                                 (call.type & MB_SYSTEMMODAL) != 0);
  const int result = DialogBoxFrom(instance, bytes, owner, BoxProc, reinterpret_cast<LPARAM>(&box));
  for (HWND w : held)
    if (IsWindow(w)) EnableWindow(w, TRUE);
  return result > 0 ? result : 0;
}

std::shared_ptr<MessageBoxPresenter> UseDialogMessageBoxes() {
  return SetMessageBoxPresenter(std::make_shared<DialogMessageBoxPresenter>());
}

}  // namespace platform
