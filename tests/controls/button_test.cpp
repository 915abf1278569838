/*
 * Drives button windows with scripted mouse and keyboard input and judges them by the pixels they
 * show and the notices the fixture records. Each batch of input is followed by a Pump, which lets
 * the windows handle it before anything is checked. Whether a button looks pressed is read from a
 * single pixel, whose place depends on the focus, and a click counts once its command notice is
 * there.
 */
#include <gtest/gtest.h>

#include "window_fixture.h"

namespace {

using velkat10::test::ControlWindows;
using velkat10::test::Notice;

constexpr COLORREF kRaisedLight = RGB(255, 255, 255);
constexpr COLORREF kPressedLight = RGB(127, 127, 127);

class Buttons : public ControlWindows {
 protected:
  // The second ring's upper-left stroke, one further in when the button
  // has the focus: light when raised, shadow-grey when pushed in.
  COLORREF Ring(HWND button) const { return ScreenAt(button, GetFocus() == button ? 3 : 2, 12); }
  // Counts just the command notices with wParam 42 and lParam 0; each comparison adds 1 or 0, so
  // the focus notices leave the count alone.
  int Commands() const {
    int n = 0;
    for (const Notice& s : Notices()) n += s.message == WM_COMMAND && s.wParam == 42 && s.lParam == 0;
    return n;
  }
};

TEST_F(Buttons, TracksPressLeaveReturnAndRelease) {
  HWND b = Control("VelBut", "", BUT_NORMALBOX, 50, 50, 80, 24);
  const POINT inside = ScreenPoint(b, 40, 12), outside = ScreenPoint(b, 200, 12);
  EXPECT_EQ(Ring(b), kRaisedLight);

  display->MoveTo(inside.x, inside.y).Press();
  Pump();
  EXPECT_EQ(GetFocus(), b);
  // With the capture held the button still gets the mouse moves outside its window, which the next
  // steps rely on.
  EXPECT_EQ(GetCapture(), b);
  EXPECT_EQ(Ring(b), kPressedLight);

  display->MoveTo(outside.x, outside.y);
  Pump();
  // Leaving raises the button without giving up the press: coming back pushes it in again, and no
  // command is sent before the release.
  EXPECT_EQ(Ring(b), kRaisedLight);
  display->MoveTo(inside.x, inside.y);
  Pump();
  EXPECT_EQ(Ring(b), kPressedLight);
  EXPECT_EQ(Commands(), 0);

  display->Release();
  Pump();
  EXPECT_EQ(Ring(b), kRaisedLight);
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(Commands(), 1);

  // Pressed, dragged off and released outside: nothing.
  display->MoveTo(inside.x, inside.y).Press().MoveTo(outside.x, outside.y).Release();
  // The whole gesture is handled in one Pump, and the count stays at the 1 from the earlier click.
  Pump();
  EXPECT_EQ(Commands(), 1);
  EXPECT_EQ(Ring(b), kRaisedLight);
}

TEST_F(Buttons, FocusIsAnnouncedBeforeTheClick) {
  HWND b = Control("VelBut", "OK", BUT_NORMALBOX, 50, 50, 80, 24);
  const POINT p = ScreenPoint(b, 40, 12);
  display->Click(p.x, p.y);
  Pump();
  ASSERT_EQ(Notices().size(), 3u);
  EXPECT_EQ(Notices()[0].message, WM_USER);
  EXPECT_EQ(Notices()[0].wParam, 0);
  EXPECT_EQ(Notices()[0].lParam, 0);
  EXPECT_EQ(Notices()[1].message, WM_USER + 1);
  EXPECT_EQ(Notices()[1].wParam, 42);
  EXPECT_EQ(Notices()[1].lParam, 1);
  EXPECT_EQ(Notices()[2].message, WM_COMMAND);
}

TEST_F(Buttons, AlwaysPressedStillClicks) {
  HWND b = Control("VelBut", "", BUT_NORMALBOX | BUT_ALWAYSPRESSED, 50, 50, 80, 24);
  EXPECT_EQ(Ring(b), kPressedLight);
  const POINT p = ScreenPoint(b, 40, 12);
  display->Click(p.x, p.y);
  Pump();
  EXPECT_EQ(Commands(), 1);
  // Ring samples column 3 once the button has the focus and column 2 before, so this may test
  // another pixel than the check above the click; both must be grey.
  EXPECT_EQ(Ring(b), kPressedLight);
}

TEST_F(Buttons, ReturnAndSpaceClickAndOtherKeysShowNothing) {
  HWND b = Control("VelBut", "OK", BUT_NORMALBOX, 50, 50, 80, 24);
  SetFocus(b);
  display->Key(VK_CONTROL).Key('O').Key(VK_F1).Key(VK_ESCAPE).Key(VK_LEFT);
  Pump();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Commands(), 0);
  display->Key(VK_SPACE);
  Pump();
  EXPECT_EQ(Commands(), 1);
  display->Key(VK_RETURN);
  Pump();
  EXPECT_EQ(Commands(), 2);
  EXPECT_TRUE(Boxes().empty());
  // Without the focus a key does nothing.
  SetFocus(0);
  display->Key(VK_RETURN).Key(VK_SPACE);
  Pump();
  EXPECT_EQ(Commands(), 2);
}

// One caption to draw, with the colour its style should give the symbol and the shape expected.
// Case matters: "Play" gives a triangle, while "play" stays text and shows none of the colour.
struct SymbolCase {
  WORD style;
  const char* caption;
  COLORREF colour;
  enum { Triangle, Square, Disc, Text } shape;
};

TEST_F(Buttons, SymbolCaptionsAndTheirColours) {
  const SymbolCase cases[] = {
      {0x0200, ">", RGB(0, 255, 0), SymbolCase::Triangle},  {0x0300, "Play", RGB(255, 255, 0), SymbolCase::Triangle},
      {0x0100, "[]", RGB(255, 0, 0), SymbolCase::Square},   {0x0600, "Stop", RGB(0, 255, 255), SymbolCase::Square},
      {0x0100, "()", RGB(255, 0, 0), SymbolCase::Disc},     {0x0100, "play", RGB(255, 0, 0), SymbolCase::Text},
  };
  for (const SymbolCase& c : cases) {
    HWND b = Control("VelBut", c.caption, c.style, 50, 50, 80, 40);
    // Starts inside out, so the first matching pixel sets all four sides: a match at 30, 10 gives
    // 30, 10, 30, 10.
    RECT box{1000, 1000, -1, -1};
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 80; ++x)
        if (ScreenAt(b, x, y) == c.colour) {
          box.left = std::min(box.left, x), box.top = std::min(box.top, y);
          box.right = std::max(box.right, x), box.bottom = std::max(box.bottom, y);
        }
    const int count = CountColour(b, c.colour);
    if (c.shape == SymbolCase::Text) {
      EXPECT_EQ(count, 0) << c.caption;
    } else {
      ASSERT_GT(count, 20) << c.caption;
      // The count above proves that the box was set. Its top right corner tells the shapes apart:
      // a square fills it, a disc and a triangle pointing right leave it empty.
      const bool cornerFilled = ScreenAt(b, box.right, box.top) == c.colour;
      EXPECT_EQ(cornerFilled, c.shape == SymbolCase::Square) << c.caption;
    }
    DestroyWindow(b);
    Pump();
  }
}

TEST_F(Buttons, ShapeTwoHasNoPlate) {
  HWND plain = Control("VelBut", "", BUT_RIGHTRHOMBUS, 20, 20, 80, 24, 1);
  HWND box = Control("VelBut", "", BUT_NORMALBOX, 120, 20, 80, 24, 2);
  EXPECT_EQ(CountColour(plain, RGB(0, 0, 0)), 0);
  EXPECT_GT(CountColour(box, RGB(0, 0, 0)), 0);
  SetFocus(plain);
  Pump();
  // This is a one-pixel outline of 80 by 24: 158 + 46 = 204 pixels.
  EXPECT_EQ(CountColour(plain, RGB(0, 0, 0)), 2 * 79 + 2 * 23);  // the focus frame only
}

TEST_F(Buttons, PressedColoursApplyToEveryShape) {
  SETVELBUTSELCOLOR(RGB(0, 0, 255), RGB(255, 255, 255), RGB(127, 127, 127));
  HWND shapes[3] = {Control("VelBut", "", BUT_NORMALBOX | BUT_ALWAYSPRESSED, 10, 10, 80, 30, 1),
                    Control("VelBut", "", BUT_LEFTRHOMBUS | BUT_ALWAYSPRESSED, 100, 10, 80, 30, 2),
                    Control("VelBut", "", BUT_ROUNDBOX | BUT_ALWAYSPRESSED, 190, 10, 80, 30, 3)};
  HWND raised = Control("VelBut", "", BUT_NORMALBOX, 280, 10, 80, 30, 4);
  for (HWND b : shapes) EXPECT_EQ(ScreenAt(b, 40, 15), RGB(0, 0, 255));
  EXPECT_EQ(ScreenAt(raised, 40, 15), RGB(192, 192, 192));
  // The colours are set for the library, not for one button, so they are put back for later tests.
  // EXPECT checks do not end the test, so a mismatch above still reaches this line.
  SETVELBUTSELCOLOR(RGB(192, 192, 192), RGB(255, 255, 255), RGB(127, 127, 127));
}

}  // namespace
