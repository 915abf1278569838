// The multimedia timer reads the display clock that GetTickCount reads.
#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/mmsystem.h"
#include "platform/user.h"

TEST(MultimediaTimer, FollowsTheDisplayClock) {
  platform::HeadlessDisplay& display = platform::UseHeadlessDisplay();
  const DWORD start = timeGetTime();
  display.Wait(display.Now() + 1234);  // the virtual clock jumps there at once
  EXPECT_EQ(timeGetTime() - start, 1234u);
  EXPECT_EQ(timeGetTime(), GetTickCount());
}
