// The dialog tests' fixture.
#include "dialog_fixture.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/user.h"

namespace dialogs_test {
namespace {

// Runs test dialogs through one shared dialog procedure and pumps their messages. RunModal and
// Modeless park a handler in `pending` and then create the dialog, whose first message makes
// FrameOf move it into `frames` under its window. From then on Proc records commands, asks that
// handler and falls back to its own answers. SetUp must set `current` before a dialog opens, since
// Proc reaches the test's records through it.
DialogTest* current = nullptr;

// Each dialog's procedure and start: dialogs nest, so the fixture binds
// them to the window the first time it hears from it.
struct Frame {
  DialogTest::Handler handler;
  std::function<void(HWND)> atInit;
};
std::shared_ptr<Frame> pending;
std::map<HWND, std::shared_ptr<Frame>> frames;

// A known window keeps its frame, so a handler can open a nested dialog without losing its own.
// Null when the window is new and nothing is pending.
std::shared_ptr<Frame> FrameOf(HWND dialog) {
  auto it = frames.find(dialog);
  if (it != frames.end()) return it->second;
  if (!pending) return nullptr;
  frames[dialog] = pending;
  return std::exchange(pending, nullptr);
}

LRESULT CALLBACK CustomProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// Lets the fixture's procedure reach the test's members.
struct DialogTestAccess {
  static BOOL CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    DialogTest* t = current;
    if (message == WM_INITDIALOG && t) {
      ++t->initCount;
      t->initParam = lParam;
    }
    // Recorded before the handler runs, so commands it takes are listed too. The id is all of
    // wParam, the code lParam's high word.
    if (message == WM_COMMAND && t)
      t->commands.push_back(Command{static_cast<int>(wParam), HIWORD(static_cast<uintptr_t>(lParam))});
    // This copy keeps the handler alive if the dialog is destroyed, and its map entry erased,
    // while the handler is running.
    const std::shared_ptr<Frame> frame = FrameOf(dialog);
    if (message == WM_NCDESTROY) frames.erase(dialog);
    if (frame && frame->handler) {
      // FALSE falls through to the defaults below; a nonzero answer to WM_INITDIALOG therefore
      // skips `atInit`.
      if (const BOOL r = frame->handler(dialog, message, wParam, lParam)) return r;
    }
    if (message == WM_INITDIALOG) {
      if (frame && frame->atInit) frame->atInit(dialog);
      return t ? t->initResult : TRUE;
    }
    if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) {
      EndDialog(dialog, wParam);
      return TRUE;
    }
    return FALSE;
  }
};

void DialogTest::SetUp() {
  GuiTest::SetUp();
  current = this;
  WNDCLASS wc{};
  wc.lpfnWndProc = CustomProc;
  wc.hInstance = morvelo::test::TestInstance();
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "TestCustom";
  RegisterClass(&wc);
}

void DialogTest::TearDown() {
  // Handlers may capture the test's locals, so none may stay bound once the test is over.
  pending = nullptr;
  frames.clear();
  current = nullptr;
  GuiTest::TearDown();
}

int DialogTest::RunModal(const char* name, std::function<void(HWND)> init, Handler h, HWND owner) {
  pending = std::make_shared<Frame>(Frame{std::move(h), std::move(init)});
  return DialogBoxParam(morvelo::test::TestInstance(), name, owner, DialogTestAccess::Proc, 0x1234);
}

HWND DialogTest::Modeless(const char* name, Handler h, HWND owner) {
  pending = std::make_shared<Frame>(Frame{std::move(h), {}});
  const HWND dialog = CreateDialogParam(morvelo::test::TestInstance(), name, owner, DialogTestAccess::Proc, 0x5678);
  if (dialog) ShowWindow(dialog, SW_SHOWNORMAL);
  Pump(dialog);
  return dialog;
}

void DialogTest::Pump(HWND dialog, DWORD milliseconds) {
  const DWORD deadline = Now() + milliseconds;
  for (;;) {
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
    const bool pending = Display().PendingEvents() > 0;
    // The signed difference survives the clock's wrap: now 0xFFFFFFF0 and deadline 0x10 give -32,
    // not late.
    const bool late = static_cast<int32_t>(Now() - deadline) >= 0;
    if (!pending && late) return;
    DWORD next = deadline;
    if (pending) {
      // The next scripted event, even when it comes after the deadline.
      const auto t = Display().NextEventTime();
      // With the deadline at 100 and an event at 150, the first round waits until 100, the next,
      // now late, until 150.
      if (t && (late || static_cast<int32_t>(*t - deadline) < 0)) next = *t;
    }
    Display().Wait(next);
  }
}

POINT DialogTest::At(HWND dialog, int id, int x, int y) {
  const HWND control = GetDlgItem(dialog, id);
  RECT r;
  GetClientRect(control, &r);
  return OnScreen(control, x < 0 ? r.right / 2 : x, y < 0 ? r.bottom / 2 : y);
}

std::vector<Command> DialogTest::CommandsFrom(int id) const {
  std::vector<Command> out;
  for (const Command& c : commands)
    if (c.id == id) out.push_back(c);
  return out;
}

std::string TextOf(HWND window) {
  char text[512];
  GetWindowText(window, text, sizeof text);
  return text;
}

}  // namespace dialogs_test
