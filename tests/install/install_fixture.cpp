/*
 * Builds the installer's surroundings inside the test's own folder and runs the installation
 * there. SetUp fills the disk folder from the distributionFiles table with bytes that Contents
 * derives from each file's name, so a test can compute what an installed file must hold. It then
 * resets the installer's globals and hooks a message spy that fills executed and ackStatus.
 * Install empties both lists before each run, so they describe the last run only.
 */
#include "install_fixture.h"

#include <filesystem>

#include "platform/lzexpand.h"
#include "velkat10/velkat10.h"

namespace morvelo::test {

std::vector<uint8_t> InstallTest::Contents(const std::string& source) {
  std::string text = "contents of " + source + "\r\n";
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 40; ++i) bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

void InstallTest::SetUp() {
  GuiTest::SetUp();
  std::filesystem::create_directories(dir / "disk");
  for (const DistributionFile* f = distributionFiles; f->source; ++f) {
    const std::string name = f->source;
    const auto bytes = Contents(name);
    // A trailing underscore in the name decides that the file is compressed.
    WriteFileBytes(Disk(name), name.back() == '_' ? platform::lz::Compress(bytes, 'X') : bytes);
  }
  WriteFileBytes(Disk("CTL3DV2.DL_"), platform::lz::Compress(Contents("CTL3DV2.DL_")));
  for (const char* text : {"INSTENGL.TXT", "INSTITAL.TXT", "INSTDEUT.TXT"})
    std::filesystem::copy_file(std::string(MORVELO_INFO_TEXTS) + "/" + text, Disk(text));
  std::filesystem::current_path(dir / "disk");
  platform::dde::SetMenuFolders({Path("xdg/data"), Path("xdg/config")});

  // Installer state as a fresh start has it.
  GetWindowsDirectory(windowsDirectory, sizeof windowsDirectory);
  installConfirmed = FALSE;
  readToEnd = FALSE;
  REGISTERVELALL(TestInstance());
  RegisterTextViewClass(TestInstance());
  RegisterGroupClass(TestInstance());
  setupWindow = CreateWindow("STATIC", "Install Morvelo", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, 0, 0,
                             TestInstance(), nullptr);

  platform::SetMessageSpy([this](HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_DDE_EXECUTE) {
      // For WM_DDE_EXECUTE the high word carries the memory block with the command string.
      const HGLOBAL block = HIWORD(lParam);
      executed.emplace_back(static_cast<const char*>(GlobalLock(block)));
      GlobalUnlock(block);
    } else if (message == WM_DDE_ACK && !executed.empty() && ackStatus.size() < executed.size()) {
      // Reached only while an execute lacks its answer, so an acknowledgement that comes before
      // any execute, as for opening the conversation, is not counted.
      ackStatus.push_back(LOWORD(lParam));
    }
  });
}

void InstallTest::TearDown() {
  // The spy holds this fixture's address and must go before the fixture does.
  platform::SetMessageSpy({});
  platform::dde::SetMenuFolders({});
  GuiTest::TearDown();
}

std::vector<std::string> InstallTest::BoxTexts() const {
  std::vector<std::string> texts;
  for (const auto& box : Boxes()) texts.push_back(box.text);
  return texts;
}

int InstallTest::Install(const char* folder) {
  lstrcpy(destinationFolder, folder);
  executed.clear();
  ackStatus.clear();
  return RunInstallation();
}

}  // namespace morvelo::test
