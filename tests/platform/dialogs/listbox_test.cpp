// The list box: its strings (sorted or in place), finding and selecting,
// LBN_SELCHANGE for the user's changes only, LBN_DBLCLK, the keyboard,
// the scroll bar, and directory listings.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dialog_fixture.h"

namespace dialogs_test {
namespace {

class ListBoxTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    dialog = Modeless("EveryControl");
    ASSERT_NE(dialog, 0);
    list = GetDlgItem(dialog, IDC_LIST);
  }
  void TearDown() override {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    DialogTest::TearDown();
  }
  LRESULT Send(UINT m, WPARAM w = 0, LPARAM l = 0) { return SendMessage(list, m, w, l); }
  // Returns the index at which the string landed, which the tests use to check the order. Without
  // a second argument the template's list box is meant.
  LRESULT Add(const char* s, HWND to = 0) { return SendMessage(to ? to : list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s)); }
  std::string Item(int i, HWND from = 0) {
    // LB_GETTEXT is given no buffer size, so the buffer has to be large enough for the longest
    // item. MAX_PATH covers the file names of the directory test.
    char text[MAX_PATH] = "";
    SendMessage(from ? from : list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    return text;
  }
  std::vector<std::string> Items(HWND from = 0) {
    std::vector<std::string> out;
    const int n = static_cast<int>(SendMessage(from ? from : list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(Item(i, from));
    return out;
  }
  // Counts from the last time commands was cleared, so a test that goes on after a clear starts
  // again from 0.
  size_t SelChanges() {
    size_t n = 0;
    for (const Command& c : CommandsFrom(IDC_LIST)) n += c.code == LBN_SELCHANGE;
    return n;
  }
  // Screen point of item i's middle.
  POINT ItemPoint(int i) {
    RECT r;
    // The rectangle is in the list's client coordinates and depends on the scroll position, so the
    // point is good only for an item in view and until the list scrolls.
    Send(LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    return OnScreen(list, r.left + 10, (r.top + r.bottom) / 2);
  }
  HWND dialog = 0, list = 0;
};

TEST_F(ListBoxTest, StringsInPlaceOrSorted) {
  EXPECT_EQ(Add("pear"), 0);
  EXPECT_EQ(Add("apple"), 1);
  EXPECT_EQ(Send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("fig")), 0);
  // An index of -1 appends. With "fig" put in front of "pear" and "apple", the new item gets index
  // 3.
  EXPECT_EQ(Send(LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("kiwi")), 3);
  EXPECT_EQ(Items(), (std::vector<std::string>{"fig", "pear", "apple", "kiwi"}));
  EXPECT_EQ(Send(LB_GETTEXTLEN, 1), 4);
  EXPECT_EQ(Send(LB_GETTEXTLEN, 9), LB_ERR);
  // A successful delete returns the number of items left, here 3 of 4, and not the index.
  EXPECT_EQ(Send(LB_DELETESTRING, 1), 3);
  EXPECT_EQ(Send(LB_DELETESTRING, 7), LB_ERR);
  EXPECT_EQ(Send(LB_SETITEMDATA, 1, 77), LB_OKAY);
  EXPECT_EQ(Send(LB_GETITEMDATA, 1), 77);
  Send(LB_RESETCONTENT);
  EXPECT_EQ(Send(LB_GETCOUNT), 0);
  EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);

  const HWND sorted = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_SORT | LBS_NOTIFY, 10, 190,
                                   60, 30, dialog, static_cast<HMENU>(500), morvelo::test::TestInstance(), nullptr);
  // The mixed case matters: ordered by character code, "Banana" and "Pear" would come before
  // "apple".
  for (const char* s : {"Pear", "apple", "fig", "Banana"}) Add(s, sorted);
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"apple", "Banana", "fig", "Pear"})) << "sorted without regard to case";
  EXPECT_EQ(Add("cherry", sorted), 2);
}

TEST_F(ListBoxTest, FindingAndSelecting) {
  for (const char* s : {"alpha", "beta", "Alpine", "gamma"}) Add(s);
  struct Case {
    UINT message;
    int start;
    const char* text;
    LRESULT found;
  };
  // The search starts behind the given index and wraps around, and -1 starts at the top. From 0,
  // "AL" skips "alpha" and finds "Alpine" at 2; from 2, "al" wraps back to "alpha" at 0.
  // LB_FINDSTRING matches beginnings and LB_FINDSTRINGEXACT whole strings, both without regard to
  // case.
  const Case cases[] = {
      {LB_FINDSTRING, -1, "al", 0},        {LB_FINDSTRING, 0, "AL", 2},          {LB_FINDSTRING, 2, "al", 0},
      {LB_FINDSTRING, -1, "delta", LB_ERR}, {LB_FINDSTRINGEXACT, -1, "ALPINE", 2}, {LB_FINDSTRINGEXACT, -1, "alp", LB_ERR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
    EXPECT_EQ(Send(c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)), c.found);
  }
  EXPECT_EQ(Send(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("g")), 3);
  EXPECT_EQ(Send(LB_GETCURSEL), 3);
  EXPECT_EQ(Send(LB_SETCURSEL, 9), LB_ERR);
  EXPECT_EQ(Send(LB_GETCURSEL), 3) << "a bad index changes nothing";
  // "beta" is selected at 1. The insertion in front moves it to 2, and the selection has to move
  // with it.
  Send(LB_SETCURSEL, 1);
  Send(LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
  EXPECT_EQ(Send(LB_GETCURSEL), 2) << "the selection stays on its item";
  // Clearing the selection answers LB_ERR even though it worked, so the return value alone cannot
  // tell this from a bad index.
  EXPECT_EQ(Send(LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR);
  EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(SelChanges(), 0u) << "the program's own changes are not reported";
}

TEST_F(ListBoxTest, TheUsersSelectionChangesAreReported) {
  for (const char* s : {"alpha", "beta", "gamma", "delta"}) Add(s);
  Pump(dialog);
  const POINT second = ItemPoint(1);
  Click(second.x, second.y);
  Pump(dialog);
  EXPECT_EQ(Send(LB_GETCURSEL), 1);
  EXPECT_EQ(SelChanges(), 1u);
  EXPECT_EQ(GetFocus(), list);
  // The pause keeps this click from being joined with the first one into a double click.
  After(1000).Click(second.x, second.y);
  Pump(dialog);
  EXPECT_EQ(SelChanges(), 1u) << "the same item again is no change";
  Key(VK_DOWN);
  Pump(dialog);
  EXPECT_EQ(Send(LB_GETCURSEL), 2);
  // The search starts behind the selected "gamma" at 2, passes "delta" and wraps around to "alpha"
  // at 0.
  Type("a");
  Pump(dialog);
  EXPECT_EQ(Send(LB_GETCURSEL), 0) << "a letter goes to the next item starting with it";
  // One report each for the first click, the Down key and the letter.
  EXPECT_EQ(SelChanges(), 3u);
  commands.clear();
  const POINT fourth = ItemPoint(3);
  After(1000).DoubleClick(fourth.x, fourth.y);
  Pump(dialog);
  EXPECT_EQ(CommandsFrom(IDC_LIST).back(), (Command{IDC_LIST, LBN_DBLCLK}));
  EXPECT_EQ(Send(LB_GETCURSEL), 3);
}

TEST_F(ListBoxTest, AScrollBarWhenTheItemsDoNotFit) {
  // The scroll bar is a child window of the list. It exists from the start and is merely hidden
  // while the items fit, so its handle can be fetched once.
  const HWND bar = GetWindow(list, GW_CHILD);
  ASSERT_NE(bar, 0);
  Add("one");
  EXPECT_FALSE(IsWindowVisible(bar)) << "nothing to scroll";
  for (int i = 2; i <= 20; ++i) Add(("item " + std::to_string(i)).c_str());
  Pump(dialog);
  EXPECT_TRUE(IsWindowVisible(bar));
  RECT rb;
  GetClientRect(bar, &rb);
  // Four pixels above the bar's lower end lies its down arrow, and one click there moves the list
  // by one item.
  const POINT down = OnScreen(bar, rb.right / 2, rb.bottom - 4);
  Click(down.x, down.y);
  Pump(dialog);
  EXPECT_EQ(Send(LB_GETTOPINDEX), 1);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);
  SetFocus(list);
  Key(VK_END);
  Pump(dialog);
  EXPECT_EQ(Send(LB_GETCURSEL), 19);
  RECT area;
  GetClientRect(list, &area);
  // The number of whole items in view. With the last of 20 items at the bottom the top index is 20
  // - shown, so 14 if 6 fit.
  const int shown = static_cast<int>(area.bottom / Send(LB_GETITEMHEIGHT));
  EXPECT_EQ(Send(LB_GETTOPINDEX), 20 - shown) << "the selection is scrolled into view";
  // The height holds whole items.
  EXPECT_EQ(area.bottom % Send(LB_GETITEMHEIGHT), 0);
}

TEST_F(ListBoxTest, TheWheelScrollsThreeItemsANotch) {
  for (int i = 1; i <= 30; ++i) Add(("item " + std::to_string(i)).c_str());
  Pump(dialog);
  const POINT over = ItemPoint(0);
  // A notch is 120, and negative values scroll down. The pointer is put over the list first and
  // stays there for the later turns.
  Display().MoveTo(over.x, over.y).Wheel(-120);
  Pump(dialog);
  EXPECT_EQ(Send(LB_GETTOPINDEX), 3);
  // Two notches in one turn count double: 3 + 2 * 3 = 9.
  Display().Wheel(-240);
  Pump(dialog);
  EXPECT_EQ(Send(LB_GETTOPINDEX), 9);
  // Ten notches up would be 30 items, but only 9 lie above, so the list stops at 0.
  Display().Wheel(120 * 10);
  Pump(dialog);
  EXPECT_EQ(Send(LB_GETTOPINDEX), 0);
  EXPECT_EQ(Send(LB_GETCURSEL), LB_ERR) << "the wheel scrolls, it does not select";
}

TEST_F(ListBoxTest, DirectoryListings) {
  namespace fs = std::filesystem;
  const fs::path waves = dir / "drive_c" / "WAVES";
  fs::create_directories(waves / "Takes");
  for (const char* name : {"song.wav", "A long recording name.wav", "notes.txt"})
    morvelo::test::WriteFileBytes((waves / name).string(), {1});
  const HWND sorted = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_SORT, 10, 190, 60, 30, dialog,
                                   static_cast<HMENU>(500), morvelo::test::TestInstance(), nullptr);
  // The pattern filters the files, without regard to case, while DDL_DIRECTORY adds the
  // directories whatever their names. So "notes.txt" is missing and "[Takes]" is there.
  SendMessage(sorted, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>("C:\\WAVES\\*.WAV"));
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"[..]", "[Takes]", "A long recording name.wav", "song.wav"}))
      << "long host names whole; brackets sort before letters";

  // The buffer must be writable, because DlgDirList cuts the path off and leaves the pattern in
  // it.
  char spec[MAX_PATH] = "C:\\WAVES\\*.TXT";
  ASSERT_TRUE(DlgDirList(dialog, spec, IDC_LIST, IDC_LABEL, DDL_DIRECTORY | DDL_DRIVES));
  EXPECT_STREQ(spec, "*.TXT") << "the pattern is left";
  EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_LABEL)), "c:\\waves");
  const auto items = Items();
  // Single entries are looked up instead of comparing the whole list, which here also holds
  // directories and drives.
  EXPECT_NE(std::find(items.begin(), items.end(), "notes.txt"), items.end());
  EXPECT_NE(std::find(items.begin(), items.end(), "[-c-]"), items.end());
  EXPECT_EQ(std::find(items.begin(), items.end(), "song.wav"), items.end());
  char picked[MAX_PATH];
  // The beginning of the entry is enough to select it, so the closing bracket can be left out.
  Send(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[Takes"));
  // TRUE means a directory or a drive. Its brackets are removed and a directory gets a trailing
  // backslash, so that a pattern can be appended directly. A file answers FALSE with its name
  // unchanged.
  EXPECT_TRUE(DlgDirSelect(dialog, picked, IDC_LIST));
  EXPECT_STREQ(picked, "Takes\\");
  Send(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[-c"));
  EXPECT_TRUE(DlgDirSelect(dialog, picked, IDC_LIST));
  EXPECT_STREQ(picked, "c:");
  Send(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("notes"));
  EXPECT_FALSE(DlgDirSelect(dialog, picked, IDC_LIST));
  EXPECT_STREQ(picked, "notes.txt");
  char missing[MAX_PATH] = "C:\\NOWHERE\\*.*";
  // The directory does not exist, so the call reports failure. The 0 for the label's id means that
  // no control shows the path.
  EXPECT_FALSE(DlgDirList(dialog, missing, IDC_LIST, 0, 0));
}

}  // namespace
}  // namespace dialogs_test
