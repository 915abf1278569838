// Menus and accelerator tables loaded from the program's compiled
// resources, and the system cursors and icons.
#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"
#include "platform/gdi.h"
#include "platform/module.h"
#include "velkat10/progress.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::MessageLog;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

// Loads menus, accelerators, cursors, icons and bitmaps by name or system id and checks them
// through their effect. Menus are read back item by item, accelerators by the WM_COMMAND ids they
// produce, cursors by the shape the display reports and icons by pixels on the screen. Resources
// come from the test's own instance, from instance 0 for the system's, or from a library's
// instance.
class ResourceTest : public GuiTest {};

TEST_F(ResourceTest, LoadMenuBuildsTheBarFromTheScript) {
  const HMENU bar = LoadMenu(TestInstance(), "testmenu");
  ASSERT_NE(bar, 0) << "names are found without regard to case";
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  const HMENU file = GetSubMenu(bar, 0);
  EXPECT_EQ(GetMenuItemCount(file), 4);
  EXPECT_EQ(GetMenuItemID(file, 0), 1107u);
  char text[32];
  GetMenuString(file, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&Open\t^O");
  EXPECT_EQ(GetMenuState(file, 102, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
  // A lookup by command also searches the submenus, so the bar can be asked for an id at any
  // depth. By position it would see only its own two items.
  EXPECT_EQ(GetMenuState(bar, 1109, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(LoadMenu(TestInstance(), "NoSuchMenu"), 0);
  DestroyMenu(bar);
}

TEST_F(ResourceTest, LoadAcceleratorsKeepsTheTableOrderAndKinds) {
  RegisterPlainClass("Plain");
  // The menu is attached to the window because TranslateAccelerator checks there whether a
  // command's item is grayed.
  const HWND w = CreateWindow("Plain", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200, 0,
                              LoadMenu(TestInstance(), "TestMenu"), TestInstance(), nullptr);
  const HACCEL accel = LoadAccelerators(TestInstance(), "TestAccel");
  ASSERT_NE(accel, 0);
  RunUntilIdle();
  MessageLog log;
  Chord({VK_CONTROL, 'O'});
  Key(VK_F5);
  Chord({VK_SHIFT, VK_F1});
  Key(VK_F1);
  Chord({VK_CONTROL, 'S'});
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    // A nonzero result means the key was used up as a command. Translating and dispatching it as
    // well would deliver the same key twice.
    if (TranslateAccelerator(w, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  std::vector<WPARAM> ids;
  for (const auto& e : log.Of(w, WM_COMMAND)) ids.push_back(e.wParam);
  // Ctrl+O gives 1107, F5 gives 1103 and Shift+F1 gives 1108, in the order the keys were pressed.
  EXPECT_EQ(ids, (std::vector<WPARAM>{1107, 1103, 1108})) << "F1 alone has no entry; Save is grayed in the menu";
}

TEST_F(ResourceTest, SystemCursorsAndIcons) {
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), 32512);
  EXPECT_NE(LoadCursor(0, IDC_SIZENS), 0);
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0);
  SetCursor(LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(Display().Cursor(), platform::CursorShape::Wait);
  // Relies on LoadCursor returning the same handle each time for the same system cursor.
  EXPECT_EQ(SetCursor(LoadCursor(0, IDC_IBEAM)), LoadCursor(0, IDC_WAIT)) << "the previous cursor comes back";
  EXPECT_EQ(Display().Cursor(), platform::CursorShape::IBeam);
  // A class cursor shows over the client area.
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = TestInstance();
  wc.hCursor = LoadCursor(0, IDC_SIZENS);
  wc.lpszClassName = "Sizer";
  RegisterClass(&wc);
  CreateWindow("Sizer", "", WS_POPUP | WS_VISIBLE, 100, 100, 50, 50, 0, 0, TestInstance(), nullptr);
  // The window covers 100 to 150 on both axes, so this point lies inside it and the shape must
  // change from the I-beam set above.
  MoveMouse(120, 120);
  RunUntilIdle();
  EXPECT_EQ(Display().Cursor(), platform::CursorShape::SizeNS);
  // The application icon draws its white window and blue caption.
  const HICON icon = LoadIcon(0, IDI_APPLICATION);
  ASSERT_NE(icon, 0);
  EXPECT_EQ(LoadIcon(0, IDI_APPLICATION), icon);
  const HDC dc = GetDC(0);
  const RECT r{0, 0, 40, 40};
  // Black goes down first so that pixels the icon leaves transparent can be told from its white
  // and blue ones.
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
  ReleaseDC(0, dc);
  EXPECT_EQ(ScreenPixel(0, 0), RGB(0, 0, 0)) << "the corner shows the screen through";
  EXPECT_EQ(ScreenPixel(16, 16), RGB(255, 255, 255));
  EXPECT_EQ(ScreenPixel(16, 7), RGB(0, 0, 128));
  for (auto id : {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) EXPECT_NE(LoadIcon(0, id), 0);
}

TEST_F(ResourceTest, BitmapsCursorsAndIconsOfALibrarysResources) {
  // The control library ships a toolbox bitmap, a drag cursor and an icon.
  const HINSTANCE library = platform::InstanceOf(reinterpret_cast<const void*>(&velkat10::SetProgressReporter));
  const HBITMAP bitmap = LoadBitmap(library, "VelButBm");
  ASSERT_NE(bitmap, 0);
  BITMAP info{};
  // GetObject returns the number of bytes written, so equality means the whole structure was
  // filled.
  ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 24);
  EXPECT_EQ(info.bmHeight, 24);
  EXPECT_GT(info.bmBitsPixel, 1) << "a colour bitmap stays colour";
  DeleteObject(bitmap);
  EXPECT_EQ(LoadBitmap(library, "NoSuchBitmap"), 0);

  const HCURSOR cursor = LoadCursor(library, "VELBUTCUR");
  ASSERT_NE(cursor, 0);
  SetCursor(cursor);
  // Asserted rather than expected, since reading the width through an empty optional is undefined.
  ASSERT_TRUE(Display().CustomCursor().has_value());
  EXPECT_EQ(Display().CustomCursor()->width, 32);

  const HICON icon = LoadIcon(library, "OPEN");
  ASSERT_NE(icon, 0);
  const HDC dc = GetDC(0);
  const RECT r{0, 0, 32, 32};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
  ReleaseDC(0, dc);
  int drawn = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) drawn += ScreenPixel(x, y) != RGB(0, 0, 0);
  // Counts pixels that differ from the black fill. More than 32 of the 1024 means more than a
  // single row's worth was drawn.
  EXPECT_GT(drawn, 32) << "the icon's picture reached the screen";
}

}  // namespace
