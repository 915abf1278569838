// Buttons: a click is a press and a release over the button, automatic
// boxes and radio buttons check themselves, BM_* state, and the classic
// look of the default button's border and a checked box.
#include <gtest/gtest.h>

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

class ButtonTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dialog = Modeless("EveryControl");
    ASSERT_NE(dialog, 0);
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    DialogTest::TearDown();
  }
  HWND Make(const char* text, DWORD style, int id, int x, int y) {
    return CreateWindow("button", text, WS_CHILD | WS_VISIBLE | style, x, y, 55, 16, dialog, static_cast<HMENU>(id),
                        morvelo::test::TestInstance(), nullptr);
  }
  HWND dialog = 0;
};

TEST_F(ButtonTest, AClickIsAPressAndAReleaseOverTheButton) {
  const HWND cancel = GetDlgItem(dialog, IDCANCEL);
  const POINT in = At(dialog, IDCANCEL);
  MoveMouse(in.x, in.y);
  Display().Press();
  Pump(dialog);
  EXPECT_EQ(SendMessage(cancel, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
  EXPECT_EQ(GetFocus(), cancel);
  // Away from it while held: drawn up again, and the release clicks nothing.
  MoveMouse(in.x, in.y + 100);
  Pump(dialog);
  EXPECT_EQ(SendMessage(cancel, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  Display().Release();
  Pump(dialog);
  EXPECT_TRUE(CommandsFrom(IDCANCEL).empty());
  // Back over it before the release: a click.
  MoveMouse(in.x, in.y);
  Display().Press();
  MoveMouse(in.x + 200, in.y);
  MoveMouse(in.x + 1, in.y);
  Display().Release();
  Pump(dialog);
  EXPECT_EQ(CommandsFrom(IDCANCEL), (std::vector<Command>{{IDCANCEL, BN_CLICKED}}));
}

TEST_F(ButtonTest, AutomaticBoxesCheckThemselvesPlainOnesOnlyReport) {
  const HWND three = Make("Three", BS_AUTO3STATE, 300, 10, 195);  // clear of the template's controls
  struct Case {
    int id;
    std::vector<UINT> states;  // after each of three clicks
  };
  const Case cases[] = {
      {IDC_LOOP, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {IDC_PLAIN, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},
      {300, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
  };
  (void)three;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    commands.clear();
    for (UINT expected : c.states) {
      const POINT p = At(dialog, c.id);
      Click(p.x, p.y);
      Pump(dialog);
      EXPECT_EQ(IsDlgButtonChecked(dialog, c.id), expected);
    }
    EXPECT_EQ(CommandsFrom(c.id).size(), 3u);
  }
  // Space does what a click does.
  SetFocus(GetDlgItem(dialog, IDC_LOOP));
  const UINT before = IsDlgButtonChecked(dialog, IDC_LOOP);
  Key(VK_SPACE);
  Pump(dialog);
  EXPECT_NE(IsDlgButtonChecked(dialog, IDC_LOOP), before);
  // A plain box follows the program.
  CheckDlgButton(dialog, IDC_PLAIN, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PLAIN), BST_CHECKED);
  CheckDlgButton(dialog, IDC_PLAIN, 2);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_PLAIN), BST_CHECKED) << "a two-state box has no third state";
}

TEST_F(ButtonTest, AutomaticRadioButtonsUncheckTheRestOfTheirGroupOnly) {
  CheckDlgButton(dialog, IDC_LOOP, BST_CHECKED);
  for (int id : {IDC_SLOW, IDC_STEP, IDC_FAST}) {
    const POINT p = At(dialog, id);
    Click(p.x, p.y);
    Pump(dialog);
    for (int other : {IDC_FAST, IDC_SLOW, IDC_STEP})
      EXPECT_EQ(IsDlgButtonChecked(dialog, other), other == id ? BST_CHECKED : BST_UNCHECKED) << id << " " << other;
  }
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_LOOP), BST_CHECKED) << "another group keeps its state";
  // The group box in front of them in the template does not hide them.
  EXPECT_EQ(SendDlgItemMessage(dialog, IDC_GROUP, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  CheckRadioButton(dialog, IDC_FAST, IDC_STEP, IDC_SLOW);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FAST), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_SLOW), BST_CHECKED);
}

TEST_F(ButtonTest, TheClassicLook) {
  Pump(dialog);
  const COLORREF black = RGB(0, 0, 0);
  // The default button's outline is two pixels black, an ordinary one's one.
  const HWND ok = GetDlgItem(dialog, IDOK), cancel = GetDlgItem(dialog, IDCANCEL);
  RECT r;
  GetClientRect(ok, &r);
  const int midY = r.bottom / 2;
  EXPECT_EQ(ClientPixel(ok, 0, midY), black);
  EXPECT_EQ(ClientPixel(ok, 1, midY), black);
  EXPECT_EQ(ClientPixel(cancel, 0, midY), black);
  EXPECT_NE(ClientPixel(cancel, 1, midY), black);
  EXPECT_NE(ClientPixel(ok, 0, 0), black) << "rounded corners";
  // A checked box has its X through the middle; an empty one is white there.
  const HWND loop = GetDlgItem(dialog, IDC_LOOP);
  GetClientRect(loop, &r);
  const int boxY = (r.bottom - 13) / 2;
  EXPECT_EQ(ClientPixel(loop, 6, boxY + 6), RGB(255, 255, 255));
  CheckDlgButton(dialog, IDC_LOOP, BST_CHECKED);
  Pump(dialog);
  EXPECT_EQ(ClientPixel(loop, 6, boxY + 6), black);
  EXPECT_EQ(ClientPixel(loop, 0, boxY + 6), black) << "the box's frame";
  // BM_SETSTATE draws a push button pressed: the white bevel goes.
  const COLORREF bevel = ClientPixel(cancel, 2, midY);
  SendMessage(cancel, BM_SETSTATE, TRUE, 0);
  Pump(dialog);
  EXPECT_NE(ClientPixel(cancel, 2, midY), bevel);
  SendMessage(cancel, BM_SETSTATE, FALSE, 0);
  Pump(dialog);
  EXPECT_EQ(ClientPixel(cancel, 2, midY), bevel);
}

}  // namespace
}  // namespace dialogs_test
