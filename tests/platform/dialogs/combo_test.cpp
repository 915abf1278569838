// Combo boxes: the drop-down list that closes on a choice, on Escape and
// on a click elsewhere; CBN_SELCHANGE only when the selection changes,
// never for the program's own CB_SETCURSEL; the keyboard; and the
// editable kind with CBN_EDITCHANGE for what the user types.
#include <cstring>

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi.h"
#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

class ComboTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dialog = Modeless("EveryControl");
    ASSERT_NE(dialog, 0);
    for (const char* s : {"110%", "120%", "130%", "150%", "170%", "200%", "250%", "300%", "400%"}) {
      SendDlgItemMessage(dialog, IDC_PICK, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(dialog, IDC_TYPE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    Pump(dialog);
    commands.clear();
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    DialogTest::TearDown();
  }
  LRESULT Send(int id, UINT m, WPARAM w = 0, LPARAM l = 0) { return SendDlgItemMessage(dialog, id, m, w, l); }
  size_t Count(int id, WORD code) {
    size_t n = 0;
    for (const Command& c : CommandsFrom(id)) n += c.code == code;
    return n;
  }
  bool Dropped(int id) { return Send(id, CB_GETDROPPEDSTATE) != 0; }
  // Screen point of item i of the open list of combo box `id`.
  POINT ItemPoint(int id, int i) {
    RECT list;
    Send(id, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
    RECT field;
    GetWindowRect(GetDlgItem(dialog, id), &field);
    const int h = static_cast<int>(Send(id, CB_GETITEMHEIGHT));
    return POINT{field.left + 10, field.bottom + 1 + h * i + h / 2};
  }
  void OpenByClick(int id) {
    const POINT p = At(dialog, id, 10);
    Click(p.x, p.y);
    Pump(dialog);
  }
  HWND dialog = 0;
};

TEST_F(ComboTest, TheProgramsOwnSelectionIsNotReported) {
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), CB_ERR) << "nothing is selected at first";
  EXPECT_EQ(Send(IDC_PICK, CB_GETCOUNT), 9);
  EXPECT_EQ(Send(IDC_PICK, CB_SETCURSEL, 6), 6);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 6);
  EXPECT_EQ(Send(IDC_PICK, CB_SETCURSEL, 9), CB_ERR);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 6);
  char text[16];
  EXPECT_EQ(Send(IDC_PICK, CB_GETLBTEXTLEN, 6), 4);
  Send(IDC_PICK, CB_GETLBTEXT, 6, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "250%");
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_PICK)), "250%");
  EXPECT_EQ(Send(IDC_PICK, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("3")), 7);
  EXPECT_EQ(Send(IDC_PICK, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("15")), 3);
  EXPECT_EQ(Send(IDC_PICK, CB_SETCURSEL, static_cast<WPARAM>(-1)), CB_ERR);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), CB_ERR);
  Send(IDC_PICK, CB_SETCURSEL, 2);
  Send(IDC_PICK, CB_RESETCONTENT);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCOUNT), 0);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), CB_ERR);
  EXPECT_EQ(Count(IDC_PICK, CBN_SELCHANGE), 0u);
}

TEST_F(ComboTest, TheListClosesOnAChoiceAndReportsOnlyARealChange) {
  OpenByClick(IDC_PICK);
  ASSERT_TRUE(Dropped(IDC_PICK));
  EXPECT_EQ(Count(IDC_PICK, CBN_DROPDOWN), 1u);
  POINT item = ItemPoint(IDC_PICK, 2);
  Click(item.x, item.y);
  Pump(dialog);
  EXPECT_FALSE(Dropped(IDC_PICK));
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 2);
  EXPECT_EQ(Count(IDC_PICK, CBN_SELCHANGE), 1u);
  // The same item once more: closed, but nothing changed.
  After(1000);
  OpenByClick(IDC_PICK);
  item = ItemPoint(IDC_PICK, 2);
  Click(item.x, item.y);
  Pump(dialog);
  EXPECT_FALSE(Dropped(IDC_PICK));
  EXPECT_EQ(Count(IDC_PICK, CBN_SELCHANGE), 1u);
  // Pressed on the field and dragged to an item: taken on release.
  After(1000);
  const POINT field = At(dialog, IDC_PICK, 10);
  Drag(field, ItemPoint(IDC_PICK, 5), 6);
  Pump(dialog);
  EXPECT_FALSE(Dropped(IDC_PICK));
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 5);
  EXPECT_EQ(Count(IDC_PICK, CBN_SELCHANGE), 2u);
}

TEST_F(ComboTest, EscapeAndAClickElsewhereCloseWithoutAChange) {
  Send(IDC_PICK, CB_SETCURSEL, 1);
  struct Case {
    const char* what;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"Escape", [&] { Key(VK_DOWN).Key(VK_DOWN).Key(VK_ESCAPE); }},
      {"a click elsewhere", [&] {
         Key(VK_DOWN);
         const POINT away = At(dialog, IDC_FRAME);
         Click(away.x, away.y);
       }},
      {"the field again", [&] {
         Key(VK_DOWN);
         const POINT f = At(dialog, IDC_PICK, 10);
         Click(f.x, f.y);
       }},
      {"the focus leaving", [&] {
         Key(VK_DOWN);
         PostMessage(dialog, WM_NEXTDLGCTL, 0, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    After(1000);
    commands.clear();
    OpenByClick(IDC_PICK);
    ASSERT_TRUE(Dropped(IDC_PICK));
    c.close();
    Pump(dialog);
    EXPECT_FALSE(Dropped(IDC_PICK));
    EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 1);
    EXPECT_EQ(Count(IDC_PICK, CBN_SELCHANGE), 0u);
    EXPECT_TRUE(IsWindow(dialog)) << "Escape belongs to the open list, not to the dialog";
    EXPECT_TRUE(CommandsFrom(IDCANCEL).empty());
  }
  // Return takes the item the arrows went to.
  After(1000);
  OpenByClick(IDC_PICK);
  Key(VK_DOWN).Key(VK_DOWN).Key(VK_RETURN);
  Pump(dialog);
  EXPECT_FALSE(Dropped(IDC_PICK));
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 3);
  EXPECT_EQ(Count(IDC_PICK, CBN_SELCHANGE), 1u);
  EXPECT_TRUE(CommandsFrom(IDOK).empty());
}

TEST_F(ComboTest, ArrowsChangeTheSelectionOfAClosedList) {
  SetFocus(GetDlgItem(dialog, IDC_PICK));
  Key(VK_DOWN);
  Pump(dialog);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 0);
  Key(VK_DOWN).Key(VK_DOWN);
  Pump(dialog);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 2);
  Key(VK_HOME).Key(VK_UP);
  Pump(dialog);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 0);
  EXPECT_EQ(Count(IDC_PICK, CBN_SELCHANGE), 4u) << "Up at the first item changes nothing";
  Type("3");
  Pump(dialog);
  EXPECT_EQ(Send(IDC_PICK, CB_GETCURSEL), 7);
  Key(VK_F4);
  Pump(dialog);
  EXPECT_TRUE(Dropped(IDC_PICK));
  Chord({VK_MENU, VK_UP});
  Pump(dialog);
  EXPECT_FALSE(Dropped(IDC_PICK));
}

TEST_F(ComboTest, TheEditableKindReportsTypingApartFromTheSelection) {
  const HWND combo = GetDlgItem(dialog, IDC_TYPE);
  Send(IDC_TYPE, CB_SETCURSEL, 3);
  EXPECT_EQ(TextOf(combo), "150%");
  EXPECT_EQ(Count(IDC_TYPE, CBN_EDITCHANGE), 0u) << "the combo box's own text is no edit change";
  SetFocus(combo);
  Pump(dialog);
  Type("45");
  Pump(dialog);
  EXPECT_EQ(TextOf(combo), "45") << "the focus selected the text, typing replaced it";
  EXPECT_EQ(Count(IDC_TYPE, CBN_EDITCHANGE), 2u);
  EXPECT_EQ(Count(IDC_TYPE, CBN_SELCHANGE), 0u);
  EXPECT_EQ(Send(IDC_TYPE, CB_GETCURSEL), 3);
  // Choosing from the list puts the item's text back.
  RECT r;
  GetClientRect(combo, &r);
  const POINT arrow = OnScreen(combo, r.right - 5, r.bottom / 2);
  Click(arrow.x, arrow.y);
  Pump(dialog);
  ASSERT_TRUE(Dropped(IDC_TYPE));
  const POINT item = ItemPoint(IDC_TYPE, 6);
  Click(item.x, item.y);
  Pump(dialog);
  EXPECT_EQ(TextOf(combo), "250%");
  EXPECT_EQ(Send(IDC_TYPE, CB_GETCURSEL), 6);
  EXPECT_EQ(Count(IDC_TYPE, CBN_SELCHANGE), 1u);
  EXPECT_EQ(Count(IDC_TYPE, CBN_EDITCHANGE), 2u);
  // Up and Down in the edit go through the list.
  Key(VK_DOWN);
  Pump(dialog);
  EXPECT_EQ(TextOf(combo), "300%");
  EXPECT_EQ(Count(IDC_TYPE, CBN_SELCHANGE), 2u);
}

TEST_F(ComboTest, AShortListScrollsWhileItIsOpen) {
  const HWND small = CreateWindow("combobox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 190, 80,
                                  70, dialog, static_cast<HMENU>(600), morvelo::test::TestInstance(), nullptr);
  for (const char* s : {"a", "b", "c", "d", "e", "f", "g", "h", "i"})
    SendMessage(small, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  OpenByClick(600);
  ASSERT_TRUE(Dropped(600));
  RECT list;
  GetWindowRect(GetDlgItem(dialog, 600), &list);
  const int h = static_cast<int>(SendMessage(small, CB_GETITEMHEIGHT, 0, 0));
  // Whole items, the last one taken when more than half of it fits.
  const int shown = (70 - (list.bottom - list.top) - 2 + h / 2) / h;
  ASSERT_LT(shown, 9) << "the list is shorter than its items";
  // The down arrow of the list's scroll bar, at the bottom right of the list.
  const int bottom = list.bottom + 2 + shown * h;
  Click(list.right - 5, bottom - 5);
  Pump(dialog);
  EXPECT_TRUE(Dropped(600)) << "scrolling is no choice";
  // The first item now shown is the second one.
  Click(list.left + 10, list.bottom + 1 + h / 2);
  Pump(dialog);
  EXPECT_FALSE(Dropped(600));
  EXPECT_EQ(SendMessage(small, CB_GETCURSEL, 0, 0), 1);
}

// An item longer than the field is not cut: the open list is as wide as
// that item needs, and a list a pixel short of its third row shows it.
TEST_F(ComboTest, TheOpenListShowsItsLongestItemWholeAndWholeRows) {
  auto make = [&](int height) {
    return CreateWindow("combobox", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, 10, 150, 60, height,
                        dialog, static_cast<HMENU>(601), morvelo::test::TestInstance(), nullptr);
  };
  // The field's and the items' heights first, then a box whose list would
  // want 3h + 2 pixels below the field, given one less.
  HWND narrow = make(100);
  RECT field;
  GetWindowRect(narrow, &field);
  const int h = static_cast<int>(SendMessage(narrow, CB_GETITEMHEIGHT, 0, 0));
  DestroyWindow(narrow);
  narrow = make((field.bottom - field.top) + 3 * h + 1);
  GetWindowRect(narrow, &field);
  const char* longest = "Digidesign Soundfile file (*.SND)";
  for (const char* s : {"Wave file (*.WAV)", longest, "All files (*.*)"})
    SendMessage(narrow, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(narrow, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(Dropped(601));
  // The list is a popup of its own, found by its place under the field.
  RECT shown{};
  for (HWND w = GetTopWindow(0); w; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(w, &r);
    if (IsWindowVisible(w) && r.top == field.bottom) shown = r;
  }
  ASSERT_GT(shown.bottom, shown.top) << "no open list under the field";
  const HDC dc = GetDC(narrow);
  SelectObject(dc, static_cast<HFONT>(SendMessage(narrow, WM_GETFONT, 0, 0)));
  SIZE text{};
  GetTextExtentPoint(dc, longest, static_cast<int>(std::strlen(longest)), &text);
  ReleaseDC(narrow, dc);
  EXPECT_GE(shown.right - shown.left, text.cx + 4) << "the longest item is cut";
  EXPECT_GT(shown.right - shown.left, field.right - field.left);
  EXPECT_EQ(shown.bottom - shown.top, 3 * h + 2) << "three whole rows";
  SendMessage(narrow, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
}  // namespace dialogs_test
