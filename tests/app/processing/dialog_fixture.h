// The processing dialogs over the main window on the headless display:
// made modeless from the program's templates, so a test can click and read
// them between the steps; ending them hides them.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "shell/shell.h"
#include "shell_fixture.h"
#include "wave/current_wave.h"

namespace morvelo::test {

class ProcessingDialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    OpenMain();
  }
  void TearDown() override {
    if (dialog && IsWindow(dialog)) DestroyWindow(dialog);
    ShellTest::TearDown();
  }

  void Open(const char* name, DLGPROC proc) {
    dialog = CreateDialog(TestInstance(), name, mainWindow, proc);
    ASSERT_NE(dialog, 0) << name;
    ShowWindow(dialog, SW_SHOW);  // DialogBox shows a modal one whatever its template says
    RunUntilIdle();
  }
  void Press(int id) {
    const POINT at = OnScreen(GetDlgItem(dialog, id), 3, 3);
    Click(at.x, at.y);
    RunUntilIdle();
  }
  // What the list sends when the user picks entry `index`.
  void Choose(int list, int index) {
    SendDlgItemMessage(dialog, list, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(list), MAKELONG(GetDlgItem(dialog, list), CBN_SELCHANGE));
    RunUntilIdle();
  }
  std::string Text(int id) {
    char text[128];
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  LRESULT Selected(int list) { return SendDlgItemMessage(dialog, list, CB_GETCURSEL, 0, 0); }
  std::string Entry(int list, int index) {
    char text[64] = "";
    SendDlgItemMessage(dialog, list, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
  }
  bool Ended() { return !IsWindowVisible(dialog); }

  // An 8-bit mono tone at 22050 Hz: a few partials, so filtering and
  // stretching have something to change.
  static std::vector<uint8_t> Tone(size_t samples) {
    std::vector<uint8_t> out(samples);
    for (size_t i = 0; i < samples; ++i) {
      const double t = static_cast<double>(i) / 22050.0;
      const double v = 50 * std::sin(2 * M_PI * 220 * t) + 30 * std::sin(2 * M_PI * 3000 * t) +
                       20 * std::sin(2 * M_PI * 40 * t);
      out[i] = static_cast<uint8_t>(128 + static_cast<int>(std::lround(v)));
    }
    return out;
  }

  HWND dialog = 0;
};

}  // namespace morvelo::test
