// Modal and modeless dialogs: the result of EndDialog, the owner disabled
// while a modal one runs, WM_INITDIALOG's focus rule, the dialog
// procedure's TRUE/FALSE rule with DWL_MSGRESULT, WM_CLOSE as IDCANCEL,
// the default button, WM_QUIT inside the dialog's loop, and a dialog
// nothing can answer.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

class DialogModalTest : public DialogTest {
 protected:
  // The owner is visible and top-level, so it can be disabled while a dialog runs and can take the
  // activation back afterwards.
  HWND MakeOwner() {
    return CreateWindow("static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, 0, 0, morvelo::test::TestInstance(),
                        nullptr);
  }
};

TEST_F(DialogModalTest, ClickingAButtonEndsTheDialogWithItsCommand) {
  const HWND owner = MakeOwner();
  // Starts at neither TRUE nor FALSE, so the check below also fails if the callback never ran.
  int seenEnabled = -1;
  const int result = RunModal(
      "EveryControl",
      [&](HWND dialog) {
        seenEnabled = IsWindowEnabled(owner);
        Click(At(dialog, IDCANCEL).x, At(dialog, IDCANCEL).y);
      },
      {}, owner);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(seenEnabled, FALSE);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner) << "the activation goes back to the owner";
  // Comparing the whole list also proves that the click was reported once and not twice.
  EXPECT_EQ(CommandsFrom(IDCANCEL), (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(DialogModalTest, InitDialogGivesTheFirstTabStopTheFocusUnlessItSaysFalse) {
  int focusAfter = 0;
  LRESULT selection = 0;
  RunModal("Navigation",
           [&](HWND dialog) {
             SetDlgItemText(dialog, IDC_NAME, "abc");
             // The callback runs during WM_INITDIALOG, before the focus rule has been applied. The
             // posted message arrives after it, when the focus and the selection can be read in
             // their final state.
             PostMessage(dialog, WM_USER + 50, 0, 0);
           },
           [&](HWND dialog, UINT m, WPARAM, LPARAM) -> BOOL {
             if (m == WM_USER + 50) {
               focusAfter = GetDlgCtrlID(GetFocus());
               // EM_GETSEL packs the start into the low word and the end into the high word, so
               // all of "abc" reads as 0 and 3.
               selection = SendDlgItemMessage(dialog, IDC_NAME, EM_GETSEL, 0, 0);
               EndDialog(dialog, IDOK);
               return TRUE;
             }
             return FALSE;
           });
  EXPECT_EQ(focusAfter, IDC_NAME);
  EXPECT_EQ(selection, MAKELONG(0, 3)) << "the edit's text, set at WM_INITDIALOG, is selected";

  // The procedure takes the focus itself and answers FALSE.
  focusAfter = 0;
  // With FALSE the dialog leaves the focus alone, so the SetFocus in the callback below has to
  // survive.
  initResult = FALSE;
  RunModal("Navigation", [&](HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    PostMessage(dialog, WM_USER + 50, 0, 0);
  }, [&](HWND dialog, UINT m, WPARAM, LPARAM) -> BOOL {
    if (m == WM_USER + 50) {
      focusAfter = GetDlgCtrlID(GetFocus());
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    return FALSE;
  });
  EXPECT_EQ(focusAfter, IDCANCEL);
}

TEST_F(DialogModalTest, HandledMessagesAnswerWithTheMessageResult) {
  // The procedure works on its own parameter d, since the variable dialog has no value until
  // Modeless returns.
  const HWND dialog = Modeless("Navigation", [](HWND d, UINT m, WPARAM, LPARAM) -> BOOL {
    if (m == WM_USER + 60) {
      // The result is stored before TRUE is returned, because TRUE is what makes the sender
      // receive it. Without the TRUE the default processing would answer, as the next message
      // shows.
      SetWindowLong(d, DWL_MSGRESULT, 4321);
      return TRUE;
    }
    return FALSE;
  });
  ASSERT_NE(dialog, 0);
  EXPECT_EQ(initParam, 0x5678);
  EXPECT_EQ(SendMessage(dialog, WM_USER + 60, 0, 0), 4321) << "TRUE: DWL_MSGRESULT is the answer";
  EXPECT_EQ(SendMessage(dialog, WM_USER + 61, 0, 0), 0) << "FALSE: the default processing answers";
  // The low word carries the default button's id, and DC_HASDEFID in the high word says that there
  // is one.
  EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // A modeless dialog is ended with DestroyWindow; EndDialog is for modal ones.
  DestroyWindow(dialog);
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(DialogModalTest, CloseBecomesCancelAndEscapeToo) {
  EXPECT_EQ(RunModal("Navigation", [](HWND dialog) { PostMessage(dialog, WM_CLOSE, 0, 0); }), IDCANCEL);
  EXPECT_EQ(RunModal("Navigation", [&](HWND) { Key(VK_ESCAPE); }), IDCANCEL);
  // The system menu's Close, as the caption box gives it.
  EXPECT_EQ(RunModal("Navigation", [](HWND dialog) { PostMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }), IDCANCEL);
  // A disabled Cancel button keeps the dialog up.
  const int r = RunModal("Navigation", [&](HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    // Both messages are queued in this order, so the close is handled first, while the dialog is
    // still up. The result 99 can only come from the second message.
    PostMessage(dialog, WM_CLOSE, 0, 0);
    PostMessage(dialog, WM_USER + 70, 0, 0);
  }, [](HWND dialog, UINT m, WPARAM, LPARAM) -> BOOL {
    if (m == WM_USER + 70) EndDialog(dialog, 99);
    // TRUE is returned for this one message alone. WM_CLOSE has to fall through to the default
    // processing, which is the thing under test.
    return m == WM_USER + 70;
  });
  EXPECT_EQ(r, 99);
}

TEST_F(DialogModalTest, ReturnPressesTheDefaultButtonOrTheFocusedOne) {
  EXPECT_EQ(RunModal("Navigation", [&](HWND) { Key(VK_RETURN); }), IDOK) << "from the edit: the default button";
  initResult = FALSE;  // the focus stays where the test puts it
  EXPECT_EQ(RunModal("Navigation", [&](HWND dialog) {
              SetFocus(GetDlgItem(dialog, IDCANCEL));
              Key(VK_RETURN);
            }),
            IDCANCEL)
      << "a focused push button takes Return";
  // Back to TRUE, so that the next dialog puts the focus on the edit. With the focus on a push
  // button, Return would press that button and the moved default would not be seen.
  initResult = TRUE;
  // DM_SETDEFID moves the default; Return then sends that id.
  const int r = RunModal(
      "Navigation",
      [&](HWND dialog) {
        SendMessage(dialog, DM_SETDEFID, IDC_DO, 0);
        Key(VK_RETURN);
      },
      [](HWND dialog, UINT m, WPARAM w, LPARAM) -> BOOL {
        // The whole wParam is compared, so a command with anything beyond the plain id in it does
        // not end the dialog.
        if (m == WM_COMMAND && w == IDC_DO) EndDialog(dialog, IDC_DO);
        return m == WM_COMMAND && w == IDC_DO;
      });
  EXPECT_EQ(r, IDC_DO);
}

TEST_F(DialogModalTest, TheDefaultButtonsThickBorderFollowsTheFocus) {
  const HWND dialog = Modeless("Navigation");
  // The button's kind shares the style value with the window style bits, so the mask cuts it out
  // before the comparison.
  auto style = [&](int id) { return GetWindowLong(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK; };
  EXPECT_EQ(style(IDOK), BS_DEFPUSHBUTTON);
  EXPECT_EQ(style(IDCANCEL), BS_PUSHBUTTON);
  // At any moment one of the two buttons carries the thick border. Both are checked after each
  // move of the focus, so that a border left behind on the old button is noticed as well.
  SetFocus(GetDlgItem(dialog, IDCANCEL));
  EXPECT_EQ(style(IDOK), BS_PUSHBUTTON);
  EXPECT_EQ(style(IDCANCEL), BS_DEFPUSHBUTTON);
  SetFocus(GetDlgItem(dialog, IDC_NAME));
  EXPECT_EQ(style(IDOK), BS_DEFPUSHBUTTON) << "away from push buttons the default takes it back";
  EXPECT_EQ(style(IDCANCEL), BS_PUSHBUTTON);
  DestroyWindow(dialog);
}

TEST_F(DialogModalTest, QuitEndsTheDialogAndIsPutBack) {
  const int r = RunModal("Navigation", [](HWND) { PostQuitMessage(3); });
  EXPECT_EQ(r, IDCANCEL);
  MSG msg;
  // The filter accepts any message, so WM_QUIT has to be the first one left in the queue. Its
  // wParam still holds the exit code, which lets an outer loop end with it too.
  ASSERT_TRUE(PeekMessage(&msg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3);
}

TEST_F(DialogModalTest, ADialogNobodyCanAnswerGivesUp) {
  const HWND owner = MakeOwner();
  // Neither callback is given, so nothing posts a command or ends the dialog. The loop has to
  // return -1 instead of waiting forever, and the owner must be usable again.
  EXPECT_EQ(RunModal("Navigation", {}, {}, owner), -1);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // With a null class the search goes by caption alone, so 0 shows that the dialog's window is
  // gone.
  EXPECT_EQ(FindWindow(nullptr, "Navigation"), 0);
}

TEST_F(DialogModalTest, NestedDialogsEachDisableTheirOwn) {
  const HWND owner = MakeOwner();
  // All three start as true, the value that fails, so a callback that never ran cannot pass.
  bool ownerEnabledInInner = true, outerEnabledInInner = true, ownerEnabledAfterInner = true;
  const int r = RunModal(
      "Navigation",
      [&](HWND outer) {
        // The inner dialog runs to its end inside the outer one's callback and has the outer
        // dialog as its owner. Ending it may enable the outer dialog but not the window behind
        // that.
        RunModal("Plain", [&](HWND inner) {
          ownerEnabledInInner = IsWindowEnabled(owner);
          outerEnabledInInner = IsWindowEnabled(outer);
          EndDialog(inner, 5);
        }, {}, outer);
        ownerEnabledAfterInner = IsWindowEnabled(owner);
        EndDialog(outer, 6);
      },
      {}, owner);
  // The outer dialog returns its own 6; the inner one's 5 must not leak into it.
  EXPECT_EQ(r, 6);
  EXPECT_FALSE(ownerEnabledInInner);
  EXPECT_FALSE(outerEnabledInInner);
  EXPECT_FALSE(ownerEnabledAfterInner) << "ending the inner dialog leaves the outer one's owner disabled";
  EXPECT_TRUE(IsWindowEnabled(owner));
}

}  // namespace
}  // namespace dialogs_test
