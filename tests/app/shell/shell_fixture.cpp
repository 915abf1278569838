/*
 * Prepares and clears away the shell's global state around each window test, and builds the sounds
 * those tests use. SetUp must zero the globals before it stores the instance and registers the
 * window classes, and a test then calls OpenMain when it needs the main window. Sounds come either
 * from a WAVE file written to disk or from HoldSound, which points CurrentWave at memory owned by
 * the fixture. That second kind has no global block behind it, so it needs its own handling before
 * ReleaseWave.
 */
#include "shell_fixture.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/mmsystem.h"
#include "shell/about_box.h"
#include "shell/sample_view.h"
#include "shell/shell.h"
#include "shell/startup.h"
#include "shell/status_bar.h"
#include "velkat10/velkat10.h"
#include "wave/current_wave.h"

namespace morvelo::test {
namespace {

// Writes the low byte first, as RIFF requires: 22050 is 0x5622, so four bytes come out as 22 56 00
// 00.
void PutWord(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void ResetShellState() {
  appInstance = 0;
  mainWindow = playerBar = sampleView = statusBar = 0;
  soundLoaded = 0;
  helpFilePath[0] = 0;
  splashPending = TRUE;
  SetStatusField(0, "-");
  SetStatusField(1, "-");
}

}  // namespace

std::vector<uint8_t> WaveFileBytes(int channels, int bits, int rate, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  const int align = channels * bits / 8;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header. 36 is 4 for the form type, 24 for the fmt
  // chunk and 8 for the data header; five data bytes give 36 + 5 + 1 = 42.
  PutWord(out, static_cast<uint32_t>(36 + data.size() + (data.size() & 1)), 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutWord(out, 16, 4);
  PutWord(out, 1, 2);
  PutWord(out, static_cast<uint32_t>(channels), 2);
  PutWord(out, static_cast<uint32_t>(rate), 4);
  PutWord(out, static_cast<uint32_t>(rate * align), 4);
  PutWord(out, static_cast<uint32_t>(align), 2);
  PutWord(out, static_cast<uint32_t>(bits), 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  // The chunk states its true length without the pad byte, though the RIFF size above counts it.
  PutWord(out, static_cast<uint32_t>(data.size()), 4);
  out.insert(out.end(), data.begin(), data.end());
  if (data.size() & 1) out.push_back(0);
  return out;
}

void ShellTest::SetUp() {
  GuiTest::SetUp();
  savedSettings_ = settings;
  fileDialogs = std::make_shared<platform::ScriptedFileDialogPresenter>();
  previousFileDialogs_ = platform::SetFileDialogPresenter(fileDialogs);
  ResetShellState();
  ReleaseWave(&CurrentWave);
  appInstance = TestInstance();
  RegisterMainClass(appInstance);
  REGISTERVELALL(appInstance);
  RegisterChildClasses();
}

void ShellTest::TearDown() {
  // A loaded record without a sample block came from HoldSound, and its memory belongs to the
  // fixture's vectors. Blanking the record keeps ReleaseWave from treating that memory as its own.
  if (CurrentWave.loaded && !CurrentWave.sampleBlock) CurrentWave = WaveRecord{};
  ReleaseWave(&CurrentWave);
  ResetShellState();
  settings = savedSettings_;
  platform::SetFileDialogPresenter(previousFileDialogs_);
  GuiTest::TearDown();
}

void ShellTest::OpenMain() {
  accelerators = OpenMainWindow();
  RunUntilIdle();
}

void ShellTest::HoldSound(const std::vector<uint8_t>& bytes) {
  if (CurrentWave.loaded && !CurrentWave.sampleBlock) CurrentWave = WaveRecord{};
  ReleaseWave(&CurrentWave);
  // The record keeps a bare pointer into this vector, so the bytes are copied into a member that
  // outlives the caller's argument. It must not be resized while the sound is held.
  heldSamples_ = bytes;
  heldFormat_.assign(sizeof(PCMWAVEFORMAT), 0);
  PCMWAVEFORMAT format{};
  format.wf.wFormatTag = WAVE_FORMAT_PCM;
  format.wf.nChannels = 1;
  format.wf.nSamplesPerSec = 22050;
  format.wf.nAvgBytesPerSec = 22050;
  format.wf.nBlockAlign = 1;
  format.wBitsPerSample = 8;
  std::memcpy(heldFormat_.data(), &format, sizeof format);
  CurrentWave = WaveRecord{};
  lstrcpy(CurrentWave.path, "HELD.WAV");
  CurrentWave.samples = heldSamples_.data();
  CurrentWave.sampleLength = static_cast<DWORD>(heldSamples_.size());
  CurrentWave.format = reinterpret_cast<PCMWAVEFORMAT*>(heldFormat_.data());
  CurrentWave.formatLength = sizeof format;
  CurrentWave.loaded = 1;
  CurrentWave.selectionEnd = CurrentWave.sampleLength;
  soundLoaded = 1;
  RefreshSampleView();
}

std::string ShellTest::WriteWave(const std::string& name, int channels, int bits, int rate,
                                 const std::vector<uint8_t>& data) {
  WriteFileBytes(Path(name), WaveFileBytes(channels, bits, rate, data));
  return Path(name);
}

std::string ShellTest::Caption(HWND window) {
  char text[512];
  GetWindowText(window, text, sizeof text);
  return text;
}

UINT ShellTest::MenuState(UINT command) {
  const HMENU menu = GetMenu(mainWindow);
  // The menu's grayed items are brought up to date by the window's handler for this message.
  // SendMessage returns after the handler has run, so the state read next is current.
  SendMessage(mainWindow, WM_INITMENU, menu, 0);
  return GetMenuState(menu, command, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED);
}

std::string ShellTest::IniText() const {
  std::ifstream in(dir / "drive_c" / "WINDOWS" / "MORVELO.INI");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace morvelo::test
