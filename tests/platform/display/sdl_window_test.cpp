// The host window on a private X server: a frame drawn into the screen
// shows pixel for pixel as the headless display holds it, and clicks, keys
// and window resizes sent through X arrive as the display's events.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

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

// One X server for the whole program, stopped at exit: the host window's
// video stays up for the life of the process, connected to the server it
// first met.
struct SharedServer {
  std::string missing;
  std::string failure;
  display_test::Xvfb server;

  SharedServer() {
    for (const char* tool : {"Xvfb", "xdotool", "import"})
      if (missing.empty() && display_test::FindProgram(tool).empty()) missing = std::string(tool) + " is not installed";
    if (!missing.empty()) return;
    failure = server.Start(1024, 768);
    setenv("DISPLAY", server.Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
  }

  static const SharedServer& Get() {
    static const SharedServer shared;
    return shared;
  }
};

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const SharedServer& shared = SharedServer::Get();
    if (!shared.missing.empty()) GTEST_SKIP() << shared.missing;
    ASSERT_EQ(shared.failure, "");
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

  // The window's picture now, in screen pixels' host pixels.
  static platform::Surface Shot(const std::string& window, const std::string& name) {
    const std::string path = (std::filesystem::temp_directory_path() / (name + ".png")).string();
    platform::Surface seen;
    EXPECT_TRUE(RunProgram({"import", "-window", window, "png:" + path}));
    EXPECT_TRUE(platform::ReadPng(path, seen));
    std::filesystem::remove(path);
    return seen;
  }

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
  platform::Surface seen;
  int wrong = -1;
  for (int attempt = 0; attempt < 20 && wrong != 0; ++attempt) {
    Pump(*display);
    display->Present({});
    seen = Shot(window, title);
    if (seen.width != kWidth * scale || seen.height != kHeight * scale) continue;
    wrong = 0;
    for (int y = 0; y < seen.height; ++y)
      for (int x = 0; x < seen.width; ++x)
        if (seen.At(x, y) != reference.Screen().At(x / scale, y / scale)) ++wrong;
  }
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

TEST_F(SdlWindowTest, KeysButtonsWheelTitleAndResize) {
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

  // Right button and a wheel notch away from the user, where the pointer was put.
  ASSERT_TRUE(RunProgram({"xdotool", "click", "3", "click", "4"}));
  Lines mouse;
  for (const auto& line : Collect(*display, [&](const Lines& l) { return Has(l, "wheel 120 10,10"); }))
    if (line.rfind("move", 0) != 0) mouse.push_back(line);
  EXPECT_EQ(mouse, (Lines{"down R 10,10 [R]", "up R 10,10", "wheel 120 10,10"}));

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

// The bell flashes the window until the program next waits past its end;
// a wake from another thread ends a wait with no deadline.
TEST_F(SdlWindowTest, BellFlashesAndWakeEndsAWait) {
  const std::string title = "displaycheck-bell-" + std::to_string(getpid());
  auto display = Open(1, title);
  ASSERT_NE(display, nullptr);
  DrawFrame(display->Screen());
  display->Present({});
  const std::string window = WindowOf(title);
  ASSERT_FALSE(window.empty());
  Pump(*display);

  auto differing = [&](const platform::Surface& seen) {
    int count = 0;
    if (seen.width != kWidth || seen.height != kHeight) return -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) count += seen.At(x, y) != display->Screen().At(x, y);
    return count;
  };
  int before = -1;
  for (int attempt = 0; attempt < 20 && before != 0; ++attempt) {
    display->Present({});
    Pump(*display);
    before = differing(Shot(window, title));
  }
  ASSERT_EQ(before, 0);

  display->Bell();
  EXPECT_GT(differing(Shot(window, title)), kWidth * kHeight * 9 / 10);
  int after = -1;
  for (int attempt = 0; attempt < 20 && after != 0; ++attempt) {
    Pump(*display);
    after = differing(Shot(window, title));
  }
  EXPECT_EQ(after, 0);

  // Nothing else is left to end the wait early.
  Pump(*display);
  std::atomic<bool> woke{false};
  const uint32_t start = display->Now();
  std::thread waker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    woke = true;
    display->Wake();
  });
  display->Wait(start + 5000);
  const uint32_t waited = display->Now() - start;
  waker.join();
  EXPECT_TRUE(woke);
  EXPECT_LT(waited, 4000u);
  EXPECT_FALSE(display->PollEvent().has_value());
}

}  // namespace
