// displaycheck: opens the display as a program would, shows a test picture
// and prints every input event it gets, so a person can see that the host
// window, the scale and the keyboard behave. With --frames N it presents N
// full screens and prints how long a present takes.
//
//   displaycheck [--headless] [--size WxH] [--scale N] [--frames N] [--png FILE]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display.h"
#include "../tool_help.h"

namespace {

// Fills the surface with squares of 16 pixels, alternately coloured and grey. The frame number
// shifts the colours sideways, so successive frames differ. At (0, 0) in frame 1 the pixel is
// 0x010080, while (16, 0) falls in the next square and is grey.
void DrawPicture(platform::Surface& s, int frame) {
  for (int y = 0; y < s.height; ++y) {
    uint32_t* row = s.Row(y);
    for (int x = 0; x < s.width; ++x) {
      const bool check = ((x / 16) + (y / 16)) % 2 == 0;
      row[x] = check ? static_cast<uint32_t>(((x + frame) & 0xFF) << 16 | (y & 0xFF) << 8 | 0x80) : 0xC0C0C0;
    }
  }
  // A one-pixel frame round the edge shows whether the whole screen is visible.
  for (int x = 0; x < s.width; ++x) s.At(x, 0) = s.At(x, s.height - 1) = 0xFF0000;
  for (int y = 0; y < s.height; ++y) s.At(0, y) = s.At(s.width - 1, y) = 0xFF0000;
}

const char* KindName(platform::InputKind k) {
  using platform::InputKind;
  switch (k) {
    case InputKind::MouseMove: return "move";
    case InputKind::MouseDown: return "down";
    case InputKind::MouseUp: return "up";
    case InputKind::Wheel: return "wheel";
    case InputKind::KeyDown: return "keydown";
    case InputKind::KeyUp: return "keyup";
    case InputKind::Char: return "char";
    case InputKind::Quit: return "quit";
    case InputKind::Resize: return "resize";
    case InputKind::FocusGained: return "focus-gained";
    case InputKind::FocusLost: return "focus-lost";
  }
  // Reached only by a value without a case above, so an unnamed kind still prints something.
  return "?";
}

constexpr char kUsage[] =
    "usage: displaycheck [--headless] [--size WxH] [--scale N] [--frames N] [--png FILE]\n"
    "\n"
    "Opens the display backend (the host window, or --headless) and draws a\n"
    "test picture for N frames; --png writes the last one to FILE.\n";

// Returns the exit code 2, so main can end with it directly; asking for help ends with 0 instead.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (morvelo_tools::AnswerHelp(argc, argv, kUsage)) return 0;
  platform::DisplaySettings settings;
  settings.kind = platform::DisplayKind::Sdl;
  settings.width = 640;
  settings.height = 480;
  settings.title = "displaycheck";
  int frames = 0;
  std::string png;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that needs a value but comes last matches none of the branches below and ends in
    // the usage text.
    const bool hasValue = i + 1 < argc;
    if (arg == "--headless") {
      settings.kind = platform::DisplayKind::Headless;
    } else if (arg == "--size" && hasValue) {
      // Both numbers must be read and be at least 1: "800x600" passes, while "640x" yields one
      // number and is refused.
      if (std::sscanf(argv[++i], "%dx%d", &settings.width, &settings.height) != 2 || settings.width < 1 ||
          settings.height < 1)
        return Usage();
    } else if (arg == "--scale" && hasValue) {
      settings.scale = std::atoi(argv[++i]);
    } else if (arg == "--frames" && hasValue) {
      // Text that isn't a number gives 0, which is the same as leaving the option out.
      frames = std::atoi(argv[++i]);
    } else if (arg == "--png" && hasValue) {
      png = argv[++i];
    } else {
      return Usage();
    }
  }

  std::string whyNot;
  auto display = platform::OpenDisplay(settings, &whyNot);
  if (!display) {
    std::fprintf(stderr, "displaycheck: %s\n", whyNot.c_str());
    return 1;
  }
  platform::Surface& screen = display->Screen();
  std::printf("screen %dx%d\n", screen.width, screen.height);
  DrawPicture(screen, 0);
  // This first present is outside the timing below, so the cost of showing the first picture
  // doesn't count towards the average.
  display->Present({});

  if (frames > 0) {
    const auto start = std::chrono::steady_clock::now();
    for (int f = 1; f <= frames; ++f) {
      DrawPicture(display->Screen(), f);
      display->Present({});
      // Input is emptied out after each frame and thrown away, so events don't pile up during the
      // run. The time this takes is part of the measurement.
      while (display->PollEvent()) {
      }
    }
    // The total is divided by the number of frames when printed: 100 frames in 250 ms show as
    // 2.500 ms each.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d full presents of %dx%d: %.3f ms each (drawing included)\n", frames, screen.width, screen.height,
                ms / frames);
  }
  // The file gets whatever was drawn last: frame N after a timed run, otherwise frame 0. In a
  // window it is written before the wait for input starts.
  if (!png.empty() && !platform::WritePng(display->Screen(), png)) {
    std::fprintf(stderr, "displaycheck: cannot write %s\n", png.c_str());
    return 1;
  }
  // A timed run is finished here, and a headless display has no user to send the quit event that
  // ends the loop below.
  if (frames > 0 || settings.kind == platform::DisplayKind::Headless) return 0;

  for (;;) {
    display->Wait(platform::kWaitForever);
    // One wake-up can bring several events, so the queue is emptied before waiting again.
    while (auto e = display->PollEvent()) {
      std::printf("%6u %-12s x=%d y=%d vk=%s char=%02X held=%04X%s\n", e->time, KindName(e->kind), e->x, e->y,
                  std::string(platform::VirtualKeyNameOf(e->vk)).c_str(), e->character, e->held,
                  e->repeat ? " repeat" : "");
      // Flushed after each event, so the lines appear at once even when the output goes to a pipe.
      std::fflush(stdout);
      if (e->kind == platform::InputKind::Quit) return 0;
      if (e->kind == platform::InputKind::Resize) {
        // The surface is asked for again because its size has changed, and the picture is drawn
        // anew so that its edge frame fits.
        DrawPicture(display->Screen(), 0);
        display->Present({});
      }
      // F2 rings the bell, so that sound can be tried as well.
      if (e->kind == platform::InputKind::KeyDown && e->vk == VK_F2) display->Bell();
    }
  }
}
