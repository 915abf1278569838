// Modal dialogs: the owner is disabled, the dialog runs its own message
// loop (the dialog keyboard first, WM_ENTERIDLE to the owner when the
// queue runs dry) until EndDialog, then the owner is enabled again before
// the dialog goes, so the activation returns to it. A WM_QUIT that comes
// meanwhile ends the dialog and is put back for the loop outside.
#include <algorithm>

#include "dialogs/dialog_state.h"
#include "platform/kernel.h"
#include "platform/resources.h"

namespace platform::user {
namespace {

HWND TopLevel(HWND window) {
  HWND w = window;
  while (w && (GetWindowLong(w, GWL_STYLE) & WS_CHILD)) w = GetParent(w);
  return w;
}

}  // namespace

int RunModalDialog(HWND dialog, HWND owner) {
  auto s = DialogStateOf(dialog);
  if (!s) return -1;
  const bool idleMessages = !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG);
  bool idleSent = false;
  while (!s->ended && IsWindow(dialog)) {
    MSG msg;
    if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      idleSent = false;
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int16_t>(msg.wParam));
        s->ended = true;
        s->result = IDCANCEL;
        break;
      }
      if (!IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
      continue;
    }
    if (owner && idleMessages && !idleSent) {
      idleSent = true;
      SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, MAKELPARAM(dialog, 0));
      continue;
    }
    if (!WaitMessage()) {
      // Nothing can ever answer this dialog (a virtual screen whose script
      // has run out).
      s->ended = true;
      s->result = -1;
    }
  }
  return s->result;
}

// The shared path of the four DialogBox calls.
int DialogBoxFrom(HINSTANCE instance, std::span<const uint8_t> bytes, HWND owner, DLGPROC proc, LPARAM init) {
  const HWND top = TopLevel(owner);
  const bool disable = top && IsWindowEnabled(top);
  if (disable) EnableWindow(top, FALSE);
  const HWND dialog = CreateDialogFromTemplate(instance, bytes, owner, proc, init, true);
  int result = -1;
  if (dialog) {
    if (auto s = DialogStateOf(dialog); s && disable) s->disabledOwner = top;
    result = RunModalDialog(dialog, top);
  }
  if (disable && IsWindow(top)) EnableWindow(top, TRUE);
  if (dialog && IsWindow(dialog)) {
    if (top && IsWindow(top) && GetActiveWindow() == dialog) SetActiveWindow(top);
    DestroyWindow(dialog);
  }
  return result;
}

}  // namespace platform::user

using namespace platform::user;

int WINAPI DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

int WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM init) {
  const auto bytes = platform::rc::FindResourceData(instance, templateName, RT_DIALOG);
  if (bytes.empty()) return -1;
  return DialogBoxFrom(instance, bytes, owner, proc, init);
}

int WINAPI DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(instance, dialogTemplate, owner, proc, 0);
}

int WINAPI DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc, LPARAM init) {
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(dialogTemplate));
  if (!bytes) return -1;
  const size_t size = TemplateSize(bytes, GlobalSize(dialogTemplate));
  const int result = DialogBoxFrom(instance, std::span<const uint8_t>(bytes, size), owner, proc, init);
  GlobalUnlock(dialogTemplate);
  return result;
}

void WINAPI EndDialog(HWND dialog, int result) {
  auto s = DialogStateOf(dialog);
  if (!s) return;
  s->result = result;
  s->ended = true;
  if (!s->modal) {
    ShowWindow(dialog, SW_HIDE);
    return;
  }
  // The owner takes the activation back while the dialog hides.
  if (s->disabledOwner && IsWindow(s->disabledOwner)) EnableWindow(s->disabledOwner, TRUE);
  s->disabledOwner = 0;
  ShowWindow(dialog, SW_HIDE);
}
