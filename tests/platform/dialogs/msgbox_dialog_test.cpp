// The message box as a dialog: the buttons of each type and what Return,
// Escape and mnemonics answer, the default button, the icons, wrapped
// text, the caption, and who is held while the box is up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "platform/gdi.h"

namespace dialogs_test {
namespace {

// WhileUpTimer is a plain callback with no room for a context pointer, so WhenUp leaves the check
// here for it. The checks capture locals of the test by reference; that holds because MessageBox
// does not return before the box is answered, and TearDown empties the variable.
std::function<void(HWND)> whileUp;

void CALLBACK WhileUpTimer(HWND, UINT, UINT id, DWORD) {
  // Killed before the check runs, so the timer fires once per WhenUp and cannot start the same
  // check again if the check lets messages through.
  KillTimer(0, id);
  // The check gets whatever window is active at that moment, which is the box as long as it took
  // activation.
  if (whileUp) whileUp(GetActiveWindow());
}

class MessageBoxDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    platform::UseDialogMessageBoxes();
  }
  void TearDown() override {
    whileUp = {};
    DialogTest::TearDown();
  }
  // Runs `check` once the next box is up (from a timer of the box's loop).
  void WhenUp(std::function<void(HWND)> check) {
    // Has to be called before MessageBox, which blocks: a check set up afterwards would come too
    // late to press the key that closes the box.
    whileUp = std::move(check);
    // A timer without a window is dispatched by whichever loop runs on this thread next, here the
    // box's own modal loop.
    SetTimer(0, 0, 10, WhileUpTimer);
  }
  // Lists the button captions in sibling order, and the tests compare that order too. The class
  // name is compared case-sensitively, so it has to come back in lower case. Mnemonic ampersands
  // stay in the text.
  static std::vector<std::string> ButtonTexts(HWND box) {
    std::vector<std::string> out;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[16];
      GetClassName(c, cls, sizeof cls);
      if (std::string(cls) == "button") out.push_back(TextOf(c));
    }
    return out;
  }
  // Finds the first static whose type, the low four bits of its style, equals `type`, or returns
  // 0. The bits are compared for equality because SS_LEFT is 0 and could not be found by testing
  // for a set bit.
  static HWND Child(HWND box, const char* cls, DWORD type) {
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char name[16];
      GetClassName(c, name, sizeof name);
      if (std::string(name) == cls && (GetWindowLong(c, GWL_STYLE) & 0x0F) == type) return c;
    }
    return 0;
  }
};

TEST_F(MessageBoxDialogTest, EachTypeHasItsButtonsAndReturnTakesTheDefault) {
  struct Case {
    UINT type;
    std::vector<std::string> buttons;
    int onReturn;
  };
  // The default button counts from the left, starting at one: MB_DEFBUTTON3 on Yes, No, Cancel
  // makes Return answer IDCANCEL, and without such a flag the first button answers.
  const Case cases[] = {
      {MB_OK, {"OK"}, IDOK},
      {MB_OKCANCEL, {"OK", "Cancel"}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {"OK", "Cancel"}, IDCANCEL},
      {MB_YESNO, {"&Yes", "&No"}, IDYES},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, {"&Yes", "&No", "Cancel"}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {"&Abort", "&Retry", "&Ignore"}, IDIGNORE},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {"&Abort", "&Retry", "&Ignore"}, IDRETRY},
      {MB_RETRYCANCEL, {"&Retry", "Cancel"}, IDRETRY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::vector<std::string> seen;
    WhenUp([&](HWND box) {
      seen = ButtonTexts(box);
      // This key is what ends the MessageBox call below; without it the test would wait for an
      // answer for good.
      Key(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(0, "Question?", "Caption", c.type), c.onReturn);
    EXPECT_EQ(seen, c.buttons);
  }
}

TEST_F(MessageBoxDialogTest, EscapeCancelsWhereThereIsACancelAndMnemonicsAnswer) {
  struct Case {
    UINT type;
    // The keys are sent through a fixture passed as an argument, so the lambdas in the table need
    // no capture.
    std::function<void(MessageBoxDialogTest&)> keys;
    int result;
  };
  // With a lone OK button Escape answers IDOK. In the last row Escape must leave the box open: Tab
  // then moves from Yes to No and Return takes No, so IDNO shows that all three keys reached the
  // same box.
  const Case cases[] = {
      {MB_OKCANCEL, [](MessageBoxDialogTest& t) { t.Key(VK_ESCAPE); }, IDCANCEL},
      {MB_OK, [](MessageBoxDialogTest& t) { t.Key(VK_ESCAPE); }, IDOK},
      {MB_YESNO, [](MessageBoxDialogTest& t) { t.Key('N'); }, IDNO},
      {MB_ABORTRETRYIGNORE, [](MessageBoxDialogTest& t) { t.Chord({VK_MENU, 'I'}); }, IDIGNORE},
      // No Cancel: Escape does nothing, the box waits for a real answer.
      {MB_YESNO, [](MessageBoxDialogTest& t) { t.Key(VK_ESCAPE).Key(VK_TAB).Key(VK_RETURN); }, IDNO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    WhenUp([&](HWND) { c.keys(*this); });
    EXPECT_EQ(MessageBox(0, "Text", "Caption", c.type), c.result);
  }
}

TEST_F(MessageBoxDialogTest, TheIconOfTheTypeAndTheCaption) {
  struct Case {
    UINT type;
    LPCSTR icon;
  };
  const Case cases[] = {{MB_ICONHAND, IDI_HAND},
                        {MB_ICONQUESTION, IDI_QUESTION},
                        {MB_ICONEXCLAMATION, IDI_EXCLAMATION},
                        {MB_ICONINFORMATION, IDI_ASTERISK},
                        {MB_OK, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Neither a loaded icon nor 0 is expected to be 1, so a check that never ran cannot pass for
    // the row without an icon, which expects 0.
    HICON shown = 1;
    std::string caption;
    COLORREF middle = 0;
    WhenUp([&](HWND box) {
      const HWND icon = Child(box, "static", SS_ICON);
      shown = icon ? static_cast<HICON>(SendMessage(icon, STM_GETICON, 0, 0)) : 0;
      caption = TextOf(box);
      if (icon) {
        // Paints the icon now; otherwise the pixel could be read before the control has drawn
        // itself.
        UpdateWindow(icon);
        middle = ClientPixel(icon, 4, 15);
      }
      Key(VK_RETURN);
    });
    MessageBox(0, "Text", nullptr, c.type);
    EXPECT_EQ(shown, c.icon ? LoadIcon(0, c.icon) : 0);
    EXPECT_EQ(caption, "Error") << "a box without a caption is captioned Error";
    if (c.type == MB_ICONHAND) {
      EXPECT_EQ(middle, RGB(255, 0, 0)) << "the stop sign is red";
    }
  }
}

TEST_F(MessageBoxDialogTest, LongTextWrapsAndTheBoxIsCentred) {
  const std::string longText(60, 'x');
  std::string words;
  // Two hundred characters with a space after each word, so the text can break between words.
  for (int i = 0; i < 40; ++i) words += "word ";
  RECT box{}, text{};
  int lines = 0;
  WhenUp([&](HWND b) {
    GetWindowRect(b, &box);
    const HWND t = Child(b, "static", SS_LEFT);
    GetClientRect(t, &text);
    TEXTMETRIC tm;
    const HDC dc = GetDC(t);
    // The line count is the static's height divided by the height of a line, so it has to be
    // measured in the font the text is drawn with.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextMetrics(dc, &tm);
    ReleaseDC(t, dc);
    lines = text.bottom / tm.tmHeight;
    Key(VK_RETURN);
  });
  MessageBox(0, words.c_str(), "Long", MB_OK | MB_ICONINFORMATION);
  EXPECT_GT(lines, 1) << "wrapped onto more lines";
  // The text may take five eighths of the screen, and 100 pixels are left for the icon and
  // margins: a screen 640 wide would allow 400 + 100 = 500.
  EXPECT_LE(box.right - box.left, GuiTest::kScreenWidth * 5 / 8 + 100);
  // Compares the gap on the left with the gap on the right. One pixel is allowed for an odd
  // remainder: a box 301 wide on a 640 screen leaves 169 and 170.
  EXPECT_NEAR(box.left, GuiTest::kScreenWidth - box.right, 1);
  EXPECT_NEAR(box.top, GuiTest::kScreenHeight - box.bottom, 1);
}

TEST_F(MessageBoxDialogTest, ABoxIsAsNarrowAsItsTextAndButtonsAllow) {
  struct Case {
    const char* text;
    UINT type;
  };
  for (const Case c : {Case{"Failed to open file.", MB_OK}, Case{"No.", MB_OK},
                       Case{"Two lines,\nthe second one a little longer.", MB_OK | MB_ICONEXCLAMATION},
                       Case{"Save?", MB_YESNOCANCEL}}) {
    SCOPED_TRACE(c.text);
    RECT box{}, text{}, content{};
    WhenUp([&](HWND b) {
      GetWindowRect(b, &box);
      GetWindowRect(Child(b, "static", SS_LEFT), &text);
      // Starts from the text and grows to the union of all the child windows, in screen
      // coordinates like the box itself.
      content = text;
      for (HWND w = GetWindow(b, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        RECT r;
        GetWindowRect(w, &r);
        UnionRect(&content, &content, &r);
      }
      // Escape closes each of these boxes, since they have either a lone OK or a Cancel button.
      Key(VK_ESCAPE);
    });
    MessageBox(0, c.text, "Narrow", c.type);
    // The text's rectangle is its widest line, and the box holds the icon,
    // the text and the button row with no more than a margin around them.
    const HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and sets the rectangle to the size of the text. As it starts at 0,
    // its right edge is the width of the widest line, the second one in the two-line case.
    DrawText(dc, c.text, -1, &measured, DT_CALCRECT | DT_NOPREFIX);
    ReleaseDC(0, dc);
    EXPECT_EQ(text.right - text.left, measured.right);
    const int inside = content.right - content.left;
    // The 60 pixels cover both sides together, window frame included.
    EXPECT_LE(box.right - box.left - inside, 60) << "box " << box.right - box.left << ", content " << inside;
  }
}

TEST_F(MessageBoxDialogTest, TheOwnerOrWithSystemModalEveryWindowIsHeld) {
  const HINSTANCE inst = morvelo::test::TestInstance();
  const HWND owner = CreateWindow("static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, 0, 0, inst, nullptr);
  const HWND other = CreateWindow("static", "other", WS_POPUP | WS_VISIBLE, 300, 0, 200, 100, 0, 0, inst, nullptr);
  // Both start as the opposite of what the first box should show, so a check that never ran fails
  // the test.
  bool ownerEnabled = true, otherEnabled = false;
  WhenUp([&](HWND) {
    ownerEnabled = IsWindowEnabled(owner);
    otherEnabled = IsWindowEnabled(other);
    Key(VK_RETURN);
  });
  MessageBox(owner, "Held", "Box", MB_OK);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_TRUE(otherEnabled) << "only the owner is held by an ordinary box";
  // The owner has to be enabled again by the time MessageBox returns, or the program would be left
  // with a dead window.
  EXPECT_TRUE(IsWindowEnabled(owner));

  WhenUp([&](HWND box) {
    ownerEnabled = IsWindowEnabled(owner);
    otherEnabled = IsWindowEnabled(other);
    EXPECT_TRUE(GetWindowLong(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
    Key(VK_RETURN);
  });
  // No owner is passed here, so it is the MB_SYSTEMMODAL flag alone that disables both windows.
  MessageBox(0, "Everything", "Box", MB_OK | MB_SYSTEMMODAL);
  EXPECT_FALSE(ownerEnabled);
  EXPECT_FALSE(otherEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(IsWindowEnabled(other));
}

}  // namespace
}  // namespace dialogs_test
