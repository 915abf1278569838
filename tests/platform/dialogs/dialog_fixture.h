// What the dialog tests share: a GUI test that runs the test program's
// dialog templates modally or modelessly, with a procedure the test
// writes as a lambda, a record of the WM_COMMAND notifications the dialog
// got, and a pump for modeless dialogs that goes through IsDialogMessage.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialog_ids.h"
#include "morvelo/gui_harness.h"

namespace dialogs_test {

struct DialogTestAccess;

struct Command {
  int id;
  WORD code;
  bool operator==(const Command&) const = default;
};

class DialogTest : public morvelo::test::GuiTest {
  friend struct DialogTestAccess;

 public:
  using Handler = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;

 protected:
  void SetUp() override;
  void TearDown() override;

  // DialogBoxParam on a template of the test program. `atInit` runs at
  // WM_INITDIALOG, when the dialog is up: it queues the input that will
  // answer the dialog. OK and Cancel end it unless `handler` takes them.
  int RunModal(const char* name, std::function<void(HWND)> atInit, Handler handler = {}, HWND owner = 0);
  // CreateDialogParam, shown; the test pumps it with Pump().
  HWND Modeless(const char* name, Handler handler = {}, HWND owner = 0);
  // Processes messages (the dialog keyboard first) until the script and
  // the queue are done, plus `milliseconds` of virtual time.
  void Pump(HWND dialog, DWORD milliseconds = 0);

  // Screen point of a control's client point (its middle by default).
  POINT At(HWND dialog, int id, int x = -1, int y = -1);
  // The notifications the dialog's procedure got, in order.
  std::vector<Command> commands;
  std::vector<Command> CommandsFrom(int id) const;
  int initCount = 0;
  LPARAM initParam = 0;
  // What the procedure answers WM_INITDIALOG when the handler does not:
  // FALSE when the test sets the focus itself.
  BOOL initResult = TRUE;
};

std::string TextOf(HWND window);

}  // namespace dialogs_test
