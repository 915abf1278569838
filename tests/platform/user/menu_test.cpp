// Menus and accelerators: item states, the menu bar with the mouse and the
// keyboard, WM_INITMENU before a menu shows, WM_COMMAND from the chosen
// item, and accelerator tables matched in order.
#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"
#include "platform/gdi.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::MessageLog;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

enum : UINT { kOpen = 1107, kSave = 102, kSaveAs = 101, kExit = 1102, kSummary = 1108, kAbout = 1109 };

// Grays Save and Save as in WM_INITMENU while `loaded` is 0, as the main
// window of the program does.
bool loaded = false;
LRESULT CALLBACK MainProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_INITMENU) {
    const UINT state = loaded ? MF_ENABLED : MF_GRAYED | MF_DISABLED;
    EnableMenuItem(static_cast<HMENU>(wp), kSave, state);
    EnableMenuItem(static_cast<HMENU>(wp), kSaveAs, state);
  }
  return DefWindowProc(h, m, wp, lp);
}

HMENU BuildMenu() {
  const HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, kOpen, "&Open\t^O");
  AppendMenu(file, MF_STRING, kSave, "&Save\t^S");
  AppendMenu(file, MF_STRING, kSaveAs, "Save &as...\t^A");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING, kExit, "E&xit");
  const HMENU help = CreatePopupMenu();
  AppendMenu(help, MF_STRING, kSummary, "&Summary\tF1");
  AppendMenu(help, MF_STRING, kAbout, "&About\tF2");
  const HMENU bar = CreateMenu();
  AppendMenu(bar, MF_POPUP, file, "&File");
  AppendMenu(bar, MF_POPUP, help, "&Help");
  return bar;
}

class MenuTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    loaded = false;
    RegisterPlainClass("Main", 0, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), MainProc);
    main = CreateWindow("Main", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 400, 300, 0, BuildMenu(),
                        TestInstance(), nullptr);
    RunUntilIdle();
  }
  // Screen points of the bar's first item and of the n-th item of the
  // drop-down it opens (items are the system font's height plus 4 high,
  // below a 2-pixel edge, the drop-down one pixel below the bar).
  POINT BarItem(int index) const {
    RECT wr, cr;
    GetWindowRect(main, &wr);
    POINT client{0, 0};
    ClientToScreen(main, &client);
    GetClientRect(main, &cr);
    const int barBottom = client.y - 1;
    return POINT{wr.left + 4 + 10 + index * 60, barBottom - 9};
  }
  POINT DropItem(int index) const {
    const HDC dc = GetDC(0);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(0, dc);
    POINT client{0, 0};
    ClientToScreen(main, &client);
    const int top = client.y + 1;
    return POINT{BarItem(0).x + 20, top + 2 + index * (tm.tmHeight + 4) + (tm.tmHeight + 4) / 2};
  }
  std::vector<WPARAM> Commands(const MessageLog& log) const {
    std::vector<WPARAM> ids;
    for (const auto& e : log.Of(main, WM_COMMAND)) ids.push_back(e.wParam);
    return ids;
  }
  HWND main = 0;
};

TEST_F(MenuTest, ItemStatesAndTheirPreviousValues) {
  const HMENU bar = GetMenu(main);
  const HMENU file = GetSubMenu(bar, 0);
  ASSERT_NE(file, 0);
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetMenuItemID(file, 0), kOpen);
  EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFF) << "a drop-down has no id";
  EXPECT_EQ(EnableMenuItem(bar, kSave, MF_GRAYED), MF_ENABLED) << "found by command inside the drop-down";
  EXPECT_EQ(EnableMenuItem(bar, kSave, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(file, 1, MF_BYPOSITION | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(file, kSave, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), MF_DISABLED);
  EXPECT_EQ(EnableMenuItem(file, 4242, MF_GRAYED), 0xFFFF);
  EXPECT_EQ(CheckMenuItem(file, kOpen, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(file, kOpen, MF_UNCHECKED), MF_CHECKED);
  char text[32];
  EXPECT_EQ(GetMenuString(file, kSaveAs, text, sizeof text, MF_BYCOMMAND), 14);
  EXPECT_STREQ(text, "Save &as...\t^A");
  EXPECT_EQ(GetMenuState(file, 3, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  // A menu cannot come to hold itself, directly or through a drop-down.
  EXPECT_FALSE(AppendMenu(file, MF_POPUP, file, "Self"));
  EXPECT_FALSE(AppendMenu(file, MF_POPUP, bar, "Loop"));
  EXPECT_FALSE(InsertMenu(file, 0, MF_BYPOSITION | MF_POPUP, bar, "Loop"));
  EXPECT_EQ(GetMenuItemCount(file), 5);
  EXPECT_EQ(GetMenuState(bar, 4242, MF_BYCOMMAND), 0xFFFF);
}

TEST_F(MenuTest, ClickingTheBarDropsTheMenuAndAnItemPostsItsCommand) {
  MessageLog log;
  const POINT file = BarItem(0);
  Click(file.x, file.y);
  const POINT open = DropItem(0);
  After(100).Click(open.x, open.y);
  // While the menu waits for the next click: the bar item is lit and the
  // drop-down's outline stands below it.
  COLORREF lit = CLR_INVALID, outline = CLR_INVALID;
  platform::SetIdleHook([&] {
    if (lit != CLR_INVALID) return;
    lit = ScreenPixel(file.x - 8, file.y);
    RECT wr;
    GetWindowRect(main, &wr);
    outline = ScreenPixel(wr.left + GetSystemMetrics(SM_CXFRAME), open.y);
  });
  RunFor(500);
  platform::SetIdleHook({});
  EXPECT_EQ(lit, GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(outline, RGB(0, 0, 0));
  EXPECT_EQ(log.Joined(main, {WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}), "WM_INITMENU WM_INITMENUPOPUP WM_COMMAND");
  EXPECT_EQ(Commands(log), std::vector<WPARAM>{kOpen});
  EXPECT_EQ(log.Of(main, WM_COMMAND)[0].lParam, 0) << "from a menu, not a control or an accelerator";
  // The drop-down is gone and what it covered is painted again.
  EXPECT_EQ(ClientPixel(main, 20, 10), RGB(192, 192, 192));
}

TEST_F(MenuTest, GrayedItemsDoNothingAndEscapeCloses) {
  MessageLog log;
  const POINT file = BarItem(0);
  Click(file.x, file.y);
  const POINT save = DropItem(1);
  After(100).Click(save.x, save.y);
  After(100).Key(VK_ESCAPE).Key(VK_ESCAPE);
  RunFor(500);
  EXPECT_TRUE(Commands(log).empty()) << "Save was grayed by WM_INITMENU";
  // With a sound loaded the same clicks choose Save.
  loaded = true;
  log.Clear();
  Click(file.x, file.y);
  After(100).Click(save.x, save.y);
  RunFor(500);
  EXPECT_EQ(Commands(log), std::vector<WPARAM>{kSave});
}

TEST_F(MenuTest, KeyboardMnemonicsArrowsReturnAndEscape) {
  struct Case {
    const char* name;
    std::vector<std::vector<UINT>> keys;  // chords, in order
    std::vector<WPARAM> commands;
  };
  const std::vector<Case> cases{
      {"Alt+F then O", {{VK_MENU, 'F'}, {'O'}}, {kOpen}},
      {"Return on the grayed Save does nothing", {{VK_MENU, 'F'}, {VK_DOWN}, {VK_RETURN}}, {}},
      {"Alt+F, Up wraps to Exit", {{VK_MENU, 'F'}, {VK_UP}, {VK_RETURN}}, {kExit}},
      {"Alt alone, Right, Down opens Help, Return", {{VK_MENU}, {VK_RIGHT}, {VK_DOWN}, {VK_RETURN}}, {kSummary}},
      {"Alt+H then A", {{VK_MENU, 'H'}, {'A'}}, {kAbout}},
      {"Alt+F, Right moves to Help, Return", {{VK_MENU, 'F'}, {VK_RIGHT}, {VK_DOWN}, {VK_RETURN}}, {kAbout}},
      {"Escape twice leaves without a command", {{VK_MENU, 'F'}, {VK_ESCAPE}, {VK_ESCAPE}}, {}},
      {"F10 and a letter", {{VK_F10}, {'H'}, {'S'}}, {kSummary}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    for (const auto& chord : c.keys) {
      if (chord.size() == 1) Key(chord[0]);
      else Chord({chord[0], chord[1]});
      After(20);
    }
    RunFor(500);
    EXPECT_EQ(Commands(log), c.commands);
    Key(VK_ESCAPE).Key(VK_ESCAPE);
    RunFor(100);
  }
}

TEST_F(MenuTest, AcceleratorsMatchInTableOrderAndRespectGrayedItems) {
  const ACCEL table[] = {
      {0, 0x0F, kOpen},                        // Ctrl+O as the character it types
      {0, 0x13, kSave},                        // Ctrl+S
      {FVIRTKEY, VK_F1, kSummary},             // F1
      {FVIRTKEY | FSHIFT, VK_F1, kAbout},      // Shift+F1
      {FVIRTKEY, VK_F1, kExit},                // never: F1 matched above
  };
  const HACCEL accel = CreateAcceleratorTable(table, 5);
  ASSERT_NE(accel, 0);
  struct Case {
    const char* name;
    std::vector<UINT> chord;
    std::vector<WPARAM> commands;
  };
  const std::vector<Case> cases{
      {"Ctrl+O", {VK_CONTROL, 'O'}, {kOpen}},
      {"F1", {VK_F1}, {kSummary}},
      {"Shift+F1 needs its Shift", {VK_SHIFT, VK_F1}, {kAbout}},
      {"Ctrl+F1 has no entry", {VK_CONTROL, VK_F1}, {}},
      {"O alone is no accelerator", {'O'}, {}},
      {"Ctrl+S while Save is grayed", {VK_CONTROL, 'S'}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageLog log;
    if (c.chord.size() == 1) Key(c.chord[0]);
    else Chord({c.chord[0], c.chord[1]});
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (TranslateAccelerator(main, accel, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    EXPECT_EQ(Commands(log), c.commands);
    for (const auto& e : log.Of(main, WM_COMMAND)) EXPECT_EQ(HIWORD(e.lParam), 1) << "from an accelerator";
    if (std::string(c.name).starts_with("Ctrl+S")) {
      EXPECT_EQ(log.Of(main, WM_INITMENU).size(), 1u) << "the menu was asked to set its states first";
    }
  }
  DestroyAcceleratorTable(accel);
}

TEST_F(MenuTest, FloatingMenusPostTheChosenItem) {
  const HMENU floating = CreatePopupMenu();
  AppendMenu(floating, MF_STRING, 11, "&One");
  AppendMenu(floating, MF_STRING | MF_GRAYED, 12, "&Two");
  AppendMenu(floating, MF_STRING, 13, "T&hree");
  MessageLog log;
  // Keys typed while the menu is up: the arrows move the light (onto the
  // grayed item too), the mnemonic H chooses Three.
  Key(VK_DOWN).Key(VK_DOWN).Key('H');
  EXPECT_TRUE(TrackPopupMenu(floating, TPM_LEFTALIGN, 200, 150, 0, main, nullptr));
  RunUntilIdle();
  EXPECT_EQ(Commands(log), std::vector<WPARAM>{13});
  EXPECT_EQ(log.Joined(main, {WM_INITMENU, WM_INITMENUPOPUP}), "WM_INITMENU WM_INITMENUPOPUP");
  // Escape leaves without a command; the menu stays the program's to destroy.
  log.Clear();
  Key(VK_ESCAPE);
  EXPECT_TRUE(TrackPopupMenu(floating, TPM_LEFTALIGN, 200, 150, 0, main, nullptr));
  RunUntilIdle();
  EXPECT_TRUE(Commands(log).empty());
  EXPECT_TRUE(IsMenu(floating));
  DestroyMenu(floating);
  EXPECT_FALSE(IsMenu(floating));
}

}  // namespace
