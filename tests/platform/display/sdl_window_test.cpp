// The host window on a private X server: a frame drawn into the screen
// shows pixel for pixel as the headless display holds it, and clicks, keys
// and window resizes sent through X arrive as the display's events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "event_log.h"
#include "platform/display.h"
#include "xvfb.h"

namespace {

using display_test::Describe;
using display_test::RunProgram;
using Lines = std::vector<std::string>;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A frame where every pixel differs from its neighbours in every channel.
void DrawFrame(platform::Surface& s) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      s.At(x, y) = static_cast<uint32_t>((x * 7 & 0xFF) << 16 | (y * 13 & 0xFF) << 8 | ((x ^ y) * 5 & 0xFF));
  for (int x = 0; x < s.width; ++x) s.At(x, 0) = s.At(x, s.height - 1) = 0xFFFFFF;
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (display_test::FindProgram(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    const std::string failed = server_.Start(1024, 768);
    ASSERT_EQ(failed, "");
    setenv("DISPLAY", server_.Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }

  std::unique_ptr<platform::Display> Open(int scale, const std::string& title) {
    platform::DisplaySettings settings;
    settings.kind = platform::DisplayKind::Sdl;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.scale = scale;
    settings.title = title;
    std::string whyNot;
    auto display = platform::OpenDisplay(settings, &whyNot);
    EXPECT_NE(display, nullptr) << whyNot;
    return display;
  }

  // The X window of our title.
  static std::string WindowOf(const std::string& title) {
    std::string id;
    RunProgram({"xdotool", "search", "--sync", "--name", "^" + title + "$"}, &id);
    return id.substr(0, id.find('\n'));
  }

  // Lets the display run (real time) until `done` says so or five seconds pass.
  static Lines Collect(platform::Display& display, const std::function<bool(const Lines&)>& done) {
    Lines lines;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done(lines) && std::chrono::steady_clock::now() < until) {
      display.Wait(display.Now() + 20);
      while (auto e = display.PollEvent()) lines.push_back(Describe(*e));
    }
    return lines;
  }

  // Lets the display take its events for a moment, dropping them.
  static void Pump(platform::Display& display) {
    const uint32_t until = display.Now() + 100;
    while (display.Now() < until) {
      display.Wait(until);
      while (display.PollEvent()) {
      }
    }
  }

  static bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  display_test::Xvfb server_;
};

class SdlWindowScaleTest : public SdlWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(SdlWindowScaleTest, ShowsTheFrameAndPlacesClicks) {
  const int scale = GetParam();
  const std::string title = "displaycheck-" + std::to_string(getpid()) + "-" + std::to_string(scale);
  auto display = Open(scale, title);
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->Screen().width, kWidth);
  ASSERT_EQ(display->Screen().height, kHeight);

  platform::HeadlessDisplay reference(kWidth, kHeight);
  DrawFrame(reference.Screen());
  DrawFrame(display->Screen());
  display->Present({});
  const std::string window = WindowOf(title);
  ASSERT_FALSE(window.empty());

  // The X server shows what was presented a moment later; try a few times.
  const std::string shot = (std::filesystem::temp_directory_path() / (title + ".png")).string();
  platform::Surface seen;
  int wrong = -1;
  for (int attempt = 0; attempt < 20 && wrong != 0; ++attempt) {
    Pump(*display);
    display->Present({});
    ASSERT_TRUE(RunProgram({"import", "-window", window, "png:" + shot}));
    ASSERT_TRUE(platform::ReadPng(shot, seen));
    if (seen.width != kWidth * scale || seen.height != kHeight * scale) continue;
    wrong = 0;
    for (int y = 0; y < seen.height; ++y)
      for (int x = 0; x < seen.width; ++x)
        if (seen.At(x, y) != reference.Screen().At(x / scale, y / scale)) ++wrong;
  }
  std::filesystem::remove(shot);
  EXPECT_EQ(seen.width, kWidth * scale);
  EXPECT_EQ(seen.height, kHeight * scale);
  EXPECT_EQ(wrong, 0) << "pixels differing from the headless rendering";

  // The last host pixel of screen pixel (37, 21) still is that screen pixel.
  const int hostX = 37 * scale + scale - 1, hostY = 21 * scale;
  ASSERT_TRUE(RunProgram({"xdotool", "mousemove", "--window", window, std::to_string(hostX), std::to_string(hostY),
                          "click", "1"}));
  const Lines lines = Collect(*display, [&](const Lines& l) { return Has(l, "up L 37,21"); });
  const auto down = std::find(lines.begin(), lines.end(), "down L 37,21 [L]");
  ASSERT_NE(down, lines.end()) << ::testing::PrintToString(lines);
  EXPECT_NE(std::find(down, lines.end(), "up L 37,21"), lines.end()) << ::testing::PrintToString(lines);
}

INSTANTIATE_TEST_SUITE_P(Scales, SdlWindowScaleTest, ::testing::Values(1, 2));

TEST_F(SdlWindowTest, KeysTextTitleAndResize) {
  const std::string title = "displaycheck-keys-" + std::to_string(getpid());
  auto display = Open(1, title);
  ASSERT_NE(display, nullptr);
  display->Present({});
  const std::string window = WindowOf(title);
  ASSERT_FALSE(window.empty());
  RunProgram({"xdotool", "mousemove", "--window", window, "10", "10"});
  ASSERT_TRUE(RunProgram({"xdotool", "windowfocus", "--sync", window}));

  ASSERT_TRUE(RunProgram({"xdotool", "key", "Return", "ctrl+c", "F6"}));
  ASSERT_TRUE(RunProgram({"xdotool", "type", "aB"}));
  Lines keys = Collect(*display, [&](const Lines& l) { return Has(l, "keyup B") || Has(l, "keyup B [S]"); });
  Lines typed;
  for (const auto& line : keys)
    if (line.rfind("char ", 0) == 0 || line.rfind("keydown ", 0) == 0) typed.push_back(line);
  EXPECT_EQ(typed, (Lines{"keydown VK_RETURN", "char 0D", "keydown VK_CONTROL [C]", "keydown C [C]", "char 03 [C]",
                          "keydown VK_F6", "keydown A", "char 61", "keydown VK_SHIFT [S]", "keydown B [S]",
                          "char 42 [S]"}));

  display->SetTitle("Caf\xE9 " + title);
  std::string shown;
  ASSERT_TRUE(RunProgram({"xdotool", "getwindowname", window}, &shown));
  EXPECT_EQ(shown, "Caf\xC3\xA9 " + title + "\n");

  ASSERT_TRUE(RunProgram({"xdotool", "windowsize", window, "300", "200"}));
  const Lines resized = Collect(*display, [&](const Lines& l) { return Has(l, "resize 300x200"); });
  EXPECT_TRUE(Has(resized, "resize 300x200")) << ::testing::PrintToString(resized);
  EXPECT_EQ(display->Screen().width, 300);
  EXPECT_EQ(display->Screen().height, 200);
  EXPECT_EQ(display->Screen().pixels.size(), 300u * 200u);
}

}  // namespace
