// Scripted input on the headless display: the order events come in, the
// held buttons and keys the script keeps, and what keys and text type.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "event_log.h"
#include "platform/display.h"

namespace {

using display_test::Drain;
using platform::HeadlessDisplay;
using platform::kWaitForever;
using platform::MouseButton;
using Lines = std::vector<std::string>;

// Runs the display's clock until the script is used up.
Lines RunScript(HeadlessDisplay& display) {
  Lines lines;
  // An endless wait returns here because an event is still pending and the clock jumps to it. With
  // nothing left to come, the wait might not end, so the loop checks first.
  while (display.PendingEvents() > 0) {
    display.Wait(kWaitForever);
    for (auto& line : Drain(display)) lines.push_back(line);
  }
  return lines;
}

TEST(HeadlessScript, EventsComeInTimeOrderThenInQueueOrder) {
  HeadlessDisplay display(100, 100);
  display.At(500).Key(VK_F6);
  display.At(100).Click(3, 4);
  // After counts from the script's own time, 100 since the last At, so the focus change is due at
  // 150 although the clock still stands at 0.
  display.After(50).Focus(false);
  display.At(100).Wheel(-120);  // same time as the click, queued after it
  std::vector<uint32_t> times;
  Lines lines;
  while (display.PendingEvents() > 0) {
    display.Wait(kWaitForever);
    // Polls for itself instead of calling RunScript, because the times are wanted as well as the
    // lines.
    while (auto e = display.PollEvent()) {
      times.push_back(e->time);
      lines.push_back(display_test::Describe(*e));
    }
  }
  // One Click is three events: move, down and up. The wheel has no position of its own and reports
  // where the mouse was left.
  EXPECT_EQ(lines, (Lines{"move 3,4", "down L 3,4 [L]", "up L 3,4", "wheel -120 3,4", "focus lost", "keydown VK_F6",
                          "keyup VK_F6"}));
  EXPECT_EQ(times, (std::vector<uint32_t>{100, 100, 100, 100, 150, 500, 500}));
}

TEST(HeadlessScript, ScriptTimeNeverFallsBehindTheClock) {
  HeadlessDisplay display(100, 100);
  // Moves the script time without queueing an event.
  display.At(10);
  display.Wait(1000);
  display.Click(1, 1);  // the script time 10 has passed: the click is now
  EXPECT_EQ(display.NextEventTime(), 1000u);
  // Counts from the click's time, which was raised to 1000, so the quit is due at 1030 and not at
  // 40.
  display.After(30).RequestQuit();
  RunScript(display);
  EXPECT_EQ(display.Now(), 1030u);
}

TEST(HeadlessScript, MouseEventsCarryHeldButtonsAndKeys) {
  HeadlessDisplay display(100, 100);
  // Two steps split the way evenly: (20, 15) is halfway from (10, 10) to (30, 20), and the second
  // step lands on the end point.
  display.Drag({10, 10}, {30, 20}, 2);
  display.KeyDown(VK_SHIFT).Click(5, 6, MouseButton::Right).KeyUp(VK_SHIFT);
  // The held state is the one after the event: a press lists its own button, a release no longer
  // does. Left is not released, so it is still held after the middle button goes up.
  display.MoveTo(50, 50).Press(MouseButton::Middle).Press(MouseButton::Left).Wheel(240).Release(MouseButton::Middle);
  EXPECT_EQ(RunScript(display), (Lines{
                                    "move 10,10",
                                    "down L 10,10 [L]",
                                    "move 20,15 [L]",
                                    "move 30,20 [L]",
                                    "up L 30,20",
                                    "keydown VK_SHIFT [S]",
                                    "move 5,6 [S]",
                                    "down R 5,6 [RS]",
                                    "up R 5,6 [S]",
                                    "keyup VK_SHIFT",
                                    "move 50,50",
                                    "down M 50,50 [M]",
                                    "down L 50,50 [LM]",
                                    "wheel 240 50,50 [LM]",
                                    "up M 50,50 [L]",
                                }));
}

TEST(HeadlessScript, DragStepsAreSpacedInTime) {
  HeadlessDisplay display(100, 100);
  // Move and press come at 100, the four steps at 125, 150, 175 and 200, and the release shares
  // the time of the last step: seven events in all.
  display.At(100).Drag({0, 0}, {40, 0}, 4, 25);
  std::vector<uint32_t> times;
  while (display.PendingEvents() > 0) {
    display.Wait(kWaitForever);
    while (auto e = display.PollEvent()) times.push_back(e->time);
  }
  EXPECT_EQ(times, (std::vector<uint32_t>{100, 100, 125, 150, 175, 200, 200}));
}

TEST(HeadlessScript, KeysTypeTheirCharacters) {
  HeadlessDisplay display(100, 100);
  // Return types a character, while an arrow key has none and gives just down and up.
  display.Key(VK_RETURN).Key(VK_LEFT);
  // Control turns the letter into its control code, C being the third letter and so 03. Alt leaves
  // it a plain character, lower case (66) because Shift is not held.
  display.KeyDown(VK_CONTROL).Key('C').KeyUp(VK_CONTROL);
  display.KeyDown(VK_MENU).Key('F').KeyUp(VK_MENU);
  // KeyDown alone types no character here, in contrast to Key. A second KeyDown without a KeyUp
  // between them is marked as a repeat.
  display.KeyDown('X').KeyDown('X').KeyUp('X');
  EXPECT_EQ(RunScript(display), (Lines{
                                    "keydown VK_RETURN", "char 0D", "keyup VK_RETURN",
                                    "keydown VK_LEFT", "keyup VK_LEFT",
                                    "keydown VK_CONTROL [C]", "keydown C [C]", "char 03 [C]", "keyup C [C]", "keyup VK_CONTROL",
                                    "keydown VK_MENU [A]", "keydown F [A]", "char 66 [A]", "keyup F [A]", "keyup VK_MENU",
                                    "keydown X", "keydown X repeat", "keyup X",
                                }));
}

TEST(HeadlessScript, TextIsTypedKeyByKey) {
  HeadlessDisplay display(100, 100);
  // The capital B is wrapped in Shift down and up. The last character, E9, arrives as a character
  // event with no key around it.
  display.Text("aB1 \xE9");
  EXPECT_EQ(RunScript(display), (Lines{
                                    "keydown A", "char 61", "keyup A",
                                    "keydown VK_SHIFT [S]", "keydown B [S]", "char 42 [S]", "keyup B [S]", "keyup VK_SHIFT",
                                    "keydown 1", "char 31", "keyup 1",
                                    "keydown VK_SPACE", "char 20", "keyup VK_SPACE",
                                    "char E9",
                                }));
}

TEST(HeadlessScript, ResizeChangesTheScreenWhenHandedOut) {
  HeadlessDisplay display(4, 4);
  // One pixel lies inside the new 6 by 2 area and must survive; the other, in row 3, is cut off.
  // The added columns come up as 0.
  display.Screen().At(1, 1) = 0x123456;
  display.Screen().At(3, 3) = 0xABCDEF;
  display.Resize(6, 2);
  EXPECT_EQ(display.Screen().width, 4);  // not before the program sees the event
  // Taking the event off the display is what resizes the surface, so the screen must be looked up
  // again afterwards.
  EXPECT_EQ(Drain(display), (Lines{"resize 6x2"}));
  const platform::Surface& screen = display.Screen();
  ASSERT_EQ(screen.width, 6);
  ASSERT_EQ(screen.height, 2);
  ASSERT_EQ(screen.pixels.size(), 12u);
  EXPECT_EQ(screen.At(1, 1), 0x123456u);
  EXPECT_EQ(screen.At(5, 1), 0u);
}

TEST(HeadlessScript, PresentedAreaIsTheClippedUnion) {
  HeadlessDisplay display(100, 50);
  // The second rectangle is cut at the screen edge to 100 and 50. The third has no width and must
  // not count, or the union would begin at 5 instead of 10.
  const std::array<RECT, 3> dirty{RECT{10, 10, 20, 20}, RECT{90, 40, 130, 70}, RECT{5, 30, 5, 45}};
  display.Present(dirty);
  const RECT area = display.TakePresentedArea();
  EXPECT_EQ((std::array<int, 4>{area.left, area.top, area.right, area.bottom}), (std::array<int, 4>{10, 10, 100, 50}));
  // An empty list stands for the whole screen, not for nothing.
  display.Present({});
  const RECT whole = display.TakePresentedArea();
  EXPECT_EQ((std::array<int, 4>{whole.left, whole.top, whole.right, whole.bottom}), (std::array<int, 4>{0, 0, 100, 50}));
  EXPECT_EQ(display.PresentCount(), 2);
  // Taking the area also resets it, so with no Present in between the result is empty, its left
  // edge not less than its right.
  const RECT none = display.TakePresentedArea();
  EXPECT_GE(none.left, none.right);
}

}  // namespace
