// Menus and accelerator tables loaded from the program's compiled
// resources, and the system cursors and icons.
#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"
#include "platform/gdi.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::MessageLog;
using morvelo::test::RegisterPlainClass;
using morvelo::test::TestInstance;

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
  EXPECT_EQ(GetMenuState(bar, 1109, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(LoadMenu(TestInstance(), "NoSuchMenu"), 0);
  DestroyMenu(bar);
}

TEST_F(ResourceTest, LoadAcceleratorsKeepsTheTableOrderAndKinds) {
  RegisterPlainClass("Plain");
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
    if (TranslateAccelerator(w, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  std::vector<WPARAM> ids;
  for (const auto& e : log.Of(w, WM_COMMAND)) ids.push_back(e.wParam);
  EXPECT_EQ(ids, (std::vector<WPARAM>{1107, 1103, 1108})) << "F1 alone has no entry; Save is grayed in the menu";
}

TEST_F(ResourceTest, SystemCursorsAndIcons) {
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), 32512);
  EXPECT_NE(LoadCursor(0, IDC_SIZENS), 0);
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0);
  SetCursor(LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(Display().Cursor(), platform::CursorShape::Wait);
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
  MoveMouse(120, 120);
  RunUntilIdle();
  EXPECT_EQ(Display().Cursor(), platform::CursorShape::SizeNS);
  // The application icon draws its white window and blue caption.
  const HICON icon = LoadIcon(0, IDI_APPLICATION);
  ASSERT_NE(icon, 0);
  EXPECT_EQ(LoadIcon(0, IDI_APPLICATION), icon);
  const HDC dc = GetDC(0);
  const RECT r{0, 0, 40, 40};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
  ReleaseDC(0, dc);
  EXPECT_EQ(ScreenPixel(0, 0), RGB(0, 0, 0)) << "the corner shows the screen through";
  EXPECT_EQ(ScreenPixel(16, 16), RGB(255, 255, 255));
  EXPECT_EQ(ScreenPixel(16, 7), RGB(0, 0, 128));
  for (auto id : {IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) EXPECT_NE(LoadIcon(0, id), 0);
}

}  // namespace
