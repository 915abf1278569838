// The process's display: chosen from settings, replaced by tests, and
// headless when no desktop is there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/display.h"

namespace {

// Sets environment variables for one test and puts them back after it.
class EnvironmentTest : public ::testing::Test {
 protected:
  // Records the value from before the change, with nullopt for a variable that was not set; a null
  // `value` unsets it. The old value is copied into a string because a later setenv may invalidate
  // the pointer getenv returned.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  void TearDown() override {
    // Undone newest first, so a variable set twice ends with its original value: going from 1 to 2
    // to 3 saves 1 and 2, and restoring writes 2, then 1.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second)
        setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        unsetenv(it->first.c_str());
    }
    // Drops a display the test installed, so the next test does not inherit it.
    platform::SetCurrentDisplay(nullptr);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(EnvironmentTest, WithoutADesktopOnlyTheHeadlessDisplayAskedForOpens) {
  Set("DISPLAY", nullptr);
  Set("WAYLAND_DISPLAY", nullptr);
  Set("SDL_VIDEODRIVER", nullptr);
  platform::DisplaySettings settings;
  settings.width = 320;
  settings.height = 200;
  std::string whyNot;
  EXPECT_EQ(platform::OpenDisplay(settings, &whyNot), nullptr) << "no silent screen nobody sees";
  EXPECT_NE(whyNot.find("DISPLAY"), std::string::npos) << whyNot;

  settings.kind = platform::DisplayKind::Headless;
  auto opened = platform::OpenDisplay(settings);
  auto* headless = dynamic_cast<platform::HeadlessDisplay*>(opened.get());
  ASSERT_NE(headless, nullptr);
  EXPECT_EQ(headless->Screen().width, 320);
  EXPECT_EQ(headless->Screen().height, 200);

  platform::ConfigureDisplay(settings);
  // With no display in place, the next CurrentDisplay call opens one from the settings just
  // configured, hence the width of 320 below.
  platform::SetCurrentDisplay(nullptr);
  EXPECT_NE(dynamic_cast<platform::HeadlessDisplay*>(&platform::CurrentDisplay()), nullptr);
  EXPECT_EQ(platform::CurrentDisplay().Screen().width, 320);
}

TEST_F(EnvironmentTest, AHostWindowThatCannotOpenSaysWhy) {
  Set("DISPLAY", nullptr);
  Set("WAYLAND_DISPLAY", nullptr);
  // Naming the driver keeps SDL from falling back to another one that could open without a
  // desktop.
  Set("SDL_VIDEODRIVER", "x11");
  platform::DisplaySettings settings;
  settings.kind = platform::DisplayKind::Sdl;
  std::string whyNot;
  EXPECT_EQ(platform::OpenDisplay(settings, &whyNot), nullptr);
  EXPECT_FALSE(whyNot.empty());
}

TEST_F(EnvironmentTest, TestsPutTheirOwnDisplayInPlace) {
  platform::HeadlessDisplay& display = platform::UseHeadlessDisplay(64, 48);
  EXPECT_EQ(&platform::CurrentDisplay(), &display);
  platform::Bell();
  platform::Bell();
  EXPECT_EQ(display.BellCount(), 2);
  auto previous = platform::SetCurrentDisplay(std::make_unique<platform::HeadlessDisplay>(8, 8));
  // The replaced display is handed back to the caller, so `display` stays a valid reference while
  // `previous` owns it.
  EXPECT_EQ(previous.get(), &display);
  EXPECT_EQ(platform::CurrentDisplay().Screen().width, 8);
}

}  // namespace
