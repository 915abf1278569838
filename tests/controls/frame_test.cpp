/*
 * Checks how the library registers its window classes, at start-up and through the function for
 * the full set, and how it centres windows. The fixture supplies the instance, the display and a
 * parent window with the classes already registered. Tests that need an empty class table reset
 * the window manager first.
 */
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "window_fixture.h"

// Declared here so that a test can call the library's entry point like an ordinary function.
extern "C" int WINAPI LibMain(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);

namespace {

using velkat10::test::ControlWindows;

class LibraryFrame : public ControlWindows {
 protected:
  bool HasClass(HINSTANCE owner, const char* name) const {
    WNDCLASS wc{};
    return GetClassInfo(owner, name, &wc) != 0;
  }
};

TEST_F(LibraryFrame, ClassesWithTheirCursorsAndBrushes) {
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(instance, "VelBut", &wc));
  EXPECT_EQ(wc.style, CS_HREDRAW | CS_VREDRAW);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(wc.hCursor, LoadCursor(0, IDC_ARROW));
  EXPECT_EQ(wc.hbrBackground, GetStockObject(NULL_BRUSH));
  ASSERT_TRUE(GetClassInfo(instance, "Slider", &wc));
  EXPECT_EQ(wc.hCursor, LoadCursor(0, IDC_WAIT));
  EXPECT_EQ(wc.hbrBackground, GetStockObject(LTGRAY_BRUSH));
  EXPECT_EQ(wc.lpfnWndProc, &SLIDERWNDPROC);
  for (const char* name : {"VelText", "VelNumEdit", "VelDeco"}) EXPECT_TRUE(HasClass(instance, name)) << name;
}

TEST_F(LibraryFrame, RegisteringTwiceStopsAtTheFirstClass) {
  const int bells = display->BellCount();
  // The fixture has registered the classes already, so the first one fails as a duplicate.
  EXPECT_FALSE(REGISTERVELALL(instance));
  EXPECT_EQ(display->BellCount(), bells + 1);  // one beep: no class after the button was tried
  // With only the button class present, a missing VelText shows that registration stopped there.
  platform::ResetWindowManager();
  ASSERT_TRUE(REGISTERVELBUT(instance));
  EXPECT_FALSE(REGISTERVELALL(instance));
  EXPECT_FALSE(HasClass(instance, "VelText"));  // nothing after the failed class was tried
  EXPECT_FALSE(HasClass(instance, "Slider"));
}

TEST_F(LibraryFrame, StartUpRegistersTheFourControlsOnly) {
  platform::ResetWindowManager();
  EXPECT_TRUE(LibMain(instance, 0, 1024, nullptr));
  for (const char* name : {"VelBut", "VelText", "VelNumEdit", "VelDeco"}) EXPECT_TRUE(HasClass(instance, name)) << name;
  EXPECT_FALSE(HasClass(instance, "Slider"));
  EXPECT_FALSE(LibMain(instance, 0, 1024, nullptr));  // a class that cannot be registered refuses the load
}

struct CentreCase {
  RECT reference;  // 0 size: no parent, the 640 x 480 screen
  int width, height;
  POINT expected;
};

TEST_F(LibraryFrame, CentresOverParentOrScreen) {
  // Position is reference corner plus half the size difference: 100 + (200 - 100) / 2 = 150. In
  // the last case the height gives 50 + (50 - 151) / 2 = 50 - 50 = 0; rounding down would give -1.
  const CentreCase cases[] = {
      {{0, 0, 0, 0}, 200, 100, {220, 190}},
      {{100, 100, 300, 200}, 100, 50, {150, 125}},
      {{50, 50, 150, 100}, 300, 151, {-50, 0}},  // larger than its parent: not clamped; -101 / 2 truncates
  };
  for (const CentreCase& c : cases) {
    HWND owner = 0;
    if (c.reference.right > 0)
      owner = CreateWindow("ControlParent", "", WS_POPUP | WS_VISIBLE, c.reference.left, c.reference.top,
                           c.reference.right - c.reference.left, c.reference.bottom - c.reference.top, 0, 0,
                           instance, nullptr);
    HWND w = CreateWindow("ControlParent", "", WS_POPUP | WS_VISIBLE, 3, 4, c.width, c.height, owner, 0, instance,
                          nullptr);
    EXPECT_TRUE(CENTERDLG(w));
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    EXPECT_EQ(r.right - r.left, c.width);
    // The owned window goes before its owner, since destroying an owner destroys its windows too.
    DestroyWindow(w);
    if (owner) DestroyWindow(owner);
  }
  // A child is centred over its parent in the parent's client coordinates.
  HWND child = Control("VelDeco", "", 0, 0, 0, 100, 50);
  CENTERDLG(child);
  RECT r, p;
  GetWindowRect(child, &r);
  GetWindowRect(parent, &p);
  // The parent is 400 by 300, so the child belongs at (150, 125) from its corner.
  EXPECT_EQ(r.left - p.left, (400 - 100) / 2);
  EXPECT_EQ(r.top - p.top, (300 - 50) / 2);
}

}  // namespace
