// The dialog keyboard: Tab order over visible, enabled tab stops, arrows
// inside a group of radio buttons, mnemonics with and without Alt, and
// IsDialogMessage on a plain window with controls.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

class DialogKeyboardTest : public DialogTest {
 protected:
  int FocusId() { return GetDlgCtrlID(GetFocus()); }
};

TEST_F(DialogKeyboardTest, TabGoesRoundTheTabStopsSkippingHiddenAndDisabledOnes) {
  const HWND dialog = Modeless("Navigation");
  ASSERT_EQ(FocusId(), IDC_NAME);
  // Every radio button of the template is a tab stop while none is checked.
  const std::vector<int> forward = {IDC_DO, IDC_FAST, IDC_SLOW, IDC_STEP, IDOK, IDCANCEL, IDC_NAME};
  for (int id : forward) {
    Key(VK_TAB);
    Pump(dialog);
    EXPECT_EQ(FocusId(), id);
  }
  Chord({VK_SHIFT, VK_TAB});
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDCANCEL);
  // Entering an edit by Tab selects its text.
  SetDlgItemText(dialog, IDC_NAME, "abc");
  Key(VK_TAB);
  Pump(dialog);
  EXPECT_EQ(SendDlgItemMessage(dialog, IDC_NAME, EM_GETSEL, 0, 0), MAKELONG(0, 3));
  DestroyWindow(dialog);
}

TEST_F(DialogKeyboardTest, ArrowsMoveWithinARadioGroupAndCheckOnTheWay) {
  const HWND dialog = Modeless("Navigation");
  CheckRadioButton(dialog, IDC_FAST, IDC_STEP, IDC_FAST);
  SetFocus(GetDlgItem(dialog, IDC_FAST));
  Key(VK_DOWN);
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDC_SLOW);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SLOW), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FAST), BST_UNCHECKED);
  Key(VK_DOWN).Key(VK_DOWN);
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDC_FAST) << "the group goes round";
  Key(VK_UP);
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDC_STEP);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_STEP), BST_CHECKED);
  EXPECT_EQ(CommandsFrom(IDC_STEP).back(), (Command{IDC_STEP, BN_CLICKED}));
  // Tab now stops at the checked button of the group only.
  SetFocus(GetDlgItem(dialog, IDC_DO));
  Key(VK_TAB);
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDC_STEP);
  Key(VK_TAB);
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDOK);
  DestroyWindow(dialog);
}

TEST_F(DialogKeyboardTest, MnemonicsActOnTheirControls) {
  const HWND dialog = Modeless("Navigation");
  // Alt+S: the radio button "&Slow" is focused and checked.
  Chord({VK_MENU, 'S'});
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDC_SLOW);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SLOW), BST_CHECKED);
  // Without Alt while a button has the focus: "&Do it" is pressed.
  commands.clear();
  Key('D');
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDC_DO);
  EXPECT_EQ(CommandsFrom(IDC_DO), (std::vector<Command>{{IDC_DO, BN_CLICKED}}));
  // In the edit a plain letter is typed, not taken as a mnemonic.
  SetFocus(GetDlgItem(dialog, IDC_NAME));
  commands.clear();
  Key('D');
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDC_NAME);
  EXPECT_TRUE(CommandsFrom(IDC_DO).empty());
  char text[8];
  GetDlgItemText(dialog, IDC_NAME, text, sizeof text);
  EXPECT_STREQ(text, "d");
  DestroyWindow(dialog);
}

TEST_F(DialogKeyboardTest, ALabelsMnemonicGoesToTheControlAfterIt) {
  const HWND dialog = Modeless("EveryControl");
  SetFocus(GetDlgItem(dialog, IDOK));
  Chord({VK_MENU, 'N'});
  Pump(dialog);
  EXPECT_EQ(FocusId(), IDC_NAME);
  DestroyWindow(dialog);
}

LRESULT CALLBACK BarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(DialogKeyboardTest, APlainWindowWithControlsGetsTheDialogKeyboardToo) {
  morvelo::test::RegisterPlainClass("Bar", 0, 0, BarProc);
  const HINSTANCE inst = morvelo::test::TestInstance();
  const HWND bar = CreateWindow("Bar", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 40, 0, 0, inst, nullptr);
  const HWND play = CreateWindow("button", "Play", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 2, 2, 48, 32, bar,
                                 static_cast<HMENU>(123), inst, nullptr);
  const HWND label = CreateWindow("static", "-", WS_CHILD | WS_VISIBLE, 54, 2, 48, 32, bar, 0, inst, nullptr);
  const HWND pause = CreateWindow("edit", "4000", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, 106, 6, 48, 24, bar,
                                  static_cast<HMENU>(127), inst, nullptr);
  (void)label;
  SetFocus(play);
  Key(VK_TAB);
  Pump(bar);
  EXPECT_EQ(GetFocus(), pause);
  Key(VK_TAB);
  Pump(bar);
  EXPECT_EQ(GetFocus(), play);
  MSG other{play, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  const HWND elsewhere = CreateWindow("Bar", "", WS_POPUP | WS_VISIBLE, 0, 100, 100, 40, 0, 0, inst, nullptr);
  other.hwnd = elsewhere;
  EXPECT_FALSE(IsDialogMessage(bar, &other)) << "messages for other windows are not its business";
}

}  // namespace
}  // namespace dialogs_test
