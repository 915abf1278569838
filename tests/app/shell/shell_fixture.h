// Morvelo's windows on the headless display: the program's classes under
// the test's instance (which holds the program's resources), the shell's
// globals fresh for each test, and small sounds built in the test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morvelo/gui_harness.h"
#include "platform/commdlg.h"
#include "settings/settings.h"

namespace morvelo::test {

// A PCM WAVE file of the given format around `data`.
std::vector<uint8_t> WaveFileBytes(int channels, int bits, int rate, const std::vector<uint8_t>& data);

class ShellTest : public GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The main window as the start-up makes it (after the splash), shown
  // maximized and painted.
  void OpenMain();
  // A sound in CurrentWave straight from memory, as a load leaves it.
  void HoldSound(const std::vector<uint8_t>& bytes);
  // Writes a WAVE file into the test folder; its host path.
  std::string WriteWave(const std::string& name, int channels, int bits, int rate, const std::vector<uint8_t>& data);

  static std::string Caption(HWND window);
  // The main menu's state bits of a command (MF_GRAYED | MF_DISABLED when
  // grayed) after the menu was initialised as when the user opens it.
  UINT MenuState(UINT command);
  // The text of the settings file.
  std::string IniText() const;

  HACCEL accelerators = 0;
  // Answers the file dialogs; with nothing queued they are cancelled.
  std::shared_ptr<platform::ScriptedFileDialogPresenter> fileDialogs;

 private:
  std::shared_ptr<platform::FileDialogPresenter> previousFileDialogs_;
  std::vector<uint8_t> heldSamples_;
  std::vector<uint8_t> heldFormat_;
  SettingsRecord savedSettings_{};
};

}  // namespace morvelo::test
