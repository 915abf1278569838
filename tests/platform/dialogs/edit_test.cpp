// The single-line edit: typing, deleting and selecting by keys and mouse,
// EN_CHANGE after every change of the text (the program's too), the
// length limit, upper case, read-only, and horizontal scrolling with and
// without ES_AUTOHSCROLL; the dialog's text and number helpers.
#include <gtest/gtest.h>

#include <functional>

#include "dialog_fixture.h"
#include "platform/gdi.h"

namespace dialogs_test {
namespace {

class EditTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dialog = Modeless("EveryControl");
    // If this fails, gtest skips the test's body but still calls TearDown, which is why TearDown
    // asks IsWindow before destroying.
    ASSERT_NE(dialog, 0);
    edit = GetDlgItem(dialog, IDC_NAME);
    SetFocus(edit);
    // Creating the dialog and moving the focus may cause notifications of their own. They are
    // handled first and then cleared, so that each test counts only what it caused.
    Pump(dialog);
    commands.clear();
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    DialogTest::TearDown();
  }
  // Makes a further edit as a child of the same dialog, so its notifications are recorded under
  // the id given here. The size is in pixels, small enough for a few wide letters to fill it.
  HWND Make(DWORD style, int id) {
    const HWND e = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 195, 60, 18, dialog,
                                static_cast<HMENU>(id), morvelo::test::TestInstance(), nullptr);
    // The dialog font reaches only the controls made from the template, so one added later has to
    // be given it.
    SendMessage(e, WM_SETFONT, SendMessage(dialog, WM_GETFONT, 0, 0), FALSE);
    return e;
  }
  size_t Changes(int id = IDC_NAME) {
    size_t n = 0;
    // The comparison adds 1 for each EN_CHANGE and 0 for any other code.
    for (const Command& c : CommandsFrom(id)) n += c.code == EN_CHANGE;
    return n;
  }
  LRESULT Sel() { return SendMessage(edit, EM_GETSEL, 0, 0); }
  HWND dialog = 0, edit = 0;
};

TEST_F(EditTest, EveryChangeOfTheTextIsReported) {
  struct Step {
    const char* what;
    std::function<void()> act;
    const char* text;
    size_t changes;
  };
  // The steps build on each other, each starting from the text the one before left, so their order
  // matters. The last column counts the reports of that step alone: typing "ab1" gives three, and
  // deleting at the end gives none.
  const Step steps[] = {
      {"typing", [&] { Type("ab1"); }, "ab1", 3},
      {"backspace", [&] { Key(VK_BACK); }, "ab", 1},
      {"home and delete", [&] { Key(VK_HOME).Key(VK_DELETE); }, "b", 1},
      {"delete at the end", [&] { Key(VK_END).Key(VK_DELETE); }, "b", 0},
      {"SetWindowText", [&] { SetWindowText(edit, "hello"); }, "hello", 1},
      {"SetDlgItemText", [&] { SetDlgItemText(dialog, IDC_NAME, "x y"); }, "x y", 1},
      {"replace the selection", [&] {
         // Both ends are packed into lParam, start first. The range 1 to 2 is the space in "x y",
         // and replacing it counts as one change, although a character goes and another comes.
         SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(1, 2));
         SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("-"));
       }, "x-y", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    commands.clear();
    s.act();
    Pump(dialog);
    EXPECT_EQ(TextOf(edit), s.text);
    EXPECT_EQ(Changes(), s.changes);
  }
  EXPECT_TRUE(SendMessage(edit, EM_GETMODIFY, 0, 0)) << "the user changed it";
  SetWindowText(edit, "fresh");
  EXPECT_FALSE(SendMessage(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, SelectionByShiftKeysAndTypingOverIt) {
  SetWindowText(edit, "tempo");
  Key(VK_END);
  Chord({VK_SHIFT, VK_LEFT});
  Chord({VK_SHIFT, VK_LEFT});
  Pump(dialog);
  // The caret starts at 5, behind "tempo", and two steps left with Shift select "po". Typing "u"
  // then replaces both letters and "r" follows it, which leaves "temur".
  EXPECT_EQ(Sel(), MAKELONG(3, 5));
  Type("ur");
  Pump(dialog);
  EXPECT_EQ(TextOf(edit), "temur");
  Chord({VK_SHIFT, VK_HOME});
  Pump(dialog);
  EXPECT_EQ(Sel(), MAKELONG(0, 5));
  Key(VK_RIGHT);
  Pump(dialog);
  EXPECT_EQ(Sel(), MAKELONG(5, 5)) << "an arrow without Shift drops the selection at its end";
  Chord({VK_CONTROL, VK_LEFT});
  Pump(dialog);
  EXPECT_EQ(Sel(), MAKELONG(0, 0));
  // An end past the text is cut to its length, so 0xFFFF selects everything, here 0 to 5.
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  EXPECT_EQ(Sel(), MAKELONG(0, 5));
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(0xFFFF, 0));
  // Only the equality of the two ends is checked, not where the caret stands.
  EXPECT_EQ(LOWORD(static_cast<uintptr_t>(Sel())), HIWORD(static_cast<uintptr_t>(Sel()))) << "no selection";
}

TEST_F(EditTest, TheMouseSetsTheCaretAndDragsASelection) {
  SetWindowText(edit, "one two three");
  RECT r;
  GetClientRect(edit, &r);
  const POINT left = OnScreen(edit, 2, r.bottom / 2);
  Click(left.x, left.y);
  Pump(dialog);
  EXPECT_EQ(Sel(), MAKELONG(0, 0));
  After(1000);  // not a double click
  // The drag ends to the right of the last letter, so the selection stops at the text's length,
  // 13.
  Drag(left, OnScreen(edit, r.right - 2, r.bottom / 2));
  Pump(dialog);
  EXPECT_EQ(Sel(), MAKELONG(0, 13));
  // A double click takes the word.
  const HDC dc = GetDC(edit);
  // The width is measured in the edit's own font, or the point worked out from it would not match
  // the letters on the screen.
  const HGDIOBJ old = SelectObject(dc, SendMessage(edit, WM_GETFONT, 0, 0));
  SIZE before;
  // "one tw" ends inside the word "two", so the double click lands between its letters. The word
  // covers 4 to 7, without the spaces around it.
  GetTextExtentPoint(dc, "one tw", 6, &before);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  const POINT inTwo = OnScreen(edit, 2 + before.cx, r.bottom / 2);
  After(1000);
  DoubleClick(inTwo.x, inTwo.y);
  Pump(dialog);
  EXPECT_EQ(Sel(), MAKELONG(4, 7));
}

TEST_F(EditTest, TheLimitUpperCaseAndReadOnly) {
  SendMessage(edit, EM_LIMITTEXT, 4, 0);
  Type("abcdef");
  Pump(dialog);
  EXPECT_EQ(TextOf(edit), "abcd");
  size_t maxText = 0;
  for (const Command& c : CommandsFrom(IDC_NAME)) maxText += c.code == EN_MAXTEXT;
  // Six letters against a limit of four: "e" and "f" are refused, with one EN_MAXTEXT for each.
  EXPECT_EQ(maxText, 2u);
  SetWindowText(edit, "longer than four");
  EXPECT_EQ(TextOf(edit), "longer than four") << "the program is not held to the user's limit";

  const HWND upper = Make(ES_UPPERCASE | ES_AUTOHSCROLL, 401);
  SetFocus(upper);
  Type("c:\\morvelo");
  Pump(dialog);
  EXPECT_EQ(TextOf(upper), "C:\\MORVELO");

  const HWND fixed = Make(ES_READONLY, 402);
  SetWindowText(fixed, "keep");
  SetFocus(fixed);
  // The count so far is kept because only the difference matters: the letter and the Backspace are
  // both refused, with one bell each.
  const int bells = Display().BellCount();
  Type("x");
  Key(VK_BACK);
  Pump(dialog);
  EXPECT_EQ(TextOf(fixed), "keep");
  EXPECT_EQ(Display().BellCount(), bells + 2);
}

TEST_F(EditTest, LongTextScrollsOnlyWithAutoHScroll) {
  // The template's edit scrolls: the first characters leave on the left.
  SetWindowText(edit, "");
  const COLORREF white = RGB(255, 255, 255);
  Type("WWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  Pump(dialog);
  EXPECT_EQ(TextOf(edit).size(), 28u);
  Key(VK_HOME);
  Pump(dialog);
  bool inkAtStart = false;
  // One pixel of ink anywhere in the strip is enough, since the strokes of a W do not cover every
  // column at this height.
  for (int x = 2; x < 8; ++x) inkAtStart |= ClientPixel(edit, x, 8) != white;
  EXPECT_TRUE(inkAtStart) << "Home scrolls back to the first character";
  // Without ES_AUTOHSCROLL the text stops where the box ends.
  const HWND narrow = Make(0, 403);
  SetFocus(narrow);
  commands.clear();
  Type("WWWWWWWWWWWWWWWWWWWW");
  Pump(dialog);
  // How many letters fit depends on the font, so only bounds are checked. The sum is exact,
  // though: each of the 20 keys is either kept or answered with EN_MAXTEXT, so 6 kept would mean
  // 14 reports.
  const size_t kept = TextOf(narrow).size();
  EXPECT_GT(kept, 2u);
  EXPECT_LT(kept, 20u);
  size_t maxText = 0;
  for (const Command& c : CommandsFrom(403)) maxText += c.code == EN_MAXTEXT;
  EXPECT_EQ(maxText, 20 - kept);
}

TEST_F(EditTest, TextAndNumbersByControlId) {
  SetDlgItemText(dialog, IDC_NAME, "abcdef");
  // Room for three characters and the terminator. The returned count leaves the terminator out.
  char small[4];
  EXPECT_EQ(GetDlgItemText(dialog, IDC_NAME, small, sizeof small), 3);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(GetDlgItemText(dialog, 9999, small, sizeof small), 0);
  EXPECT_STREQ(small, "");
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL ok;
  };
  // Leading blanks are skipped and reading stops at the first character that is no digit. The
  // range is that of 16 bits: 70000 is above 65535, and 40000 is above 32767 when a sign is
  // allowed. A failure gives 0 and FALSE.
  const Case cases[] = {
      {"150", FALSE, 150, TRUE},     {"  42", FALSE, 42, TRUE},        {"150%", FALSE, 150, TRUE},
      {"abc", FALSE, 0, FALSE},      {"-5", TRUE, static_cast<UINT>(-5), TRUE}, {"-5", FALSE, 0, FALSE},
      {"65535", FALSE, 65535, TRUE}, {"70000", FALSE, 0, FALSE},      {"40000", TRUE, 0, FALSE},
      {"", FALSE, 0, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemText(dialog, IDC_NAME, c.text);
    // Neither TRUE nor FALSE, so a call that leaves the flag untouched fails the check.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, IDC_NAME, &ok, c.isSigned), c.value);
    EXPECT_EQ(ok, c.ok);
  }
  // The value travels as a UINT, and only the last argument says whether it is read as signed.
  SetDlgItemInt(dialog, IDC_NAME, static_cast<UINT>(-12), TRUE);
  EXPECT_EQ(TextOf(edit), "-12");
  SetDlgItemInt(dialog, IDC_NAME, 65000, FALSE);
  EXPECT_EQ(TextOf(edit), "65000");
}

}  // namespace
}  // namespace dialogs_test
