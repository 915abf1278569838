// File > Import on the headless screen: sound files made by sox in the
// test, converted by the layer's conversion service and loaded.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "morvelo/progress_recorder.h"
#include "platform/acm.h"
#include "platform/user_layer.h"
#include "platform/vkeys.h"
#include "shell/commands.h"
#include "shell/shell.h"
#include "shell_fixture.h"
#include "velkat10/progress.h"
#include "wave/current_wave.h"

namespace morvelo::test {
namespace {

namespace fs = std::filesystem;

// `command -v` exits with 0 only when the shell finds the program, and its output is discarded, so
// the exit status alone decides.
bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// Fixture that opens the main window over a fresh C:\SONGS folder. A test makes its sources there,
// queues the file dialog's answers and only then calls RunImport, because the dialogs are answered
// while the command is being handled.
class Import : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Skipping returns from SetUp here, so no window is opened and `songs` stays empty. TearDown
    // still runs after a skip and must cope with that half-built state.
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
    OpenMain();
    songs = dir / "drive_c" / "SONGS";
    fs::create_directories(songs);
  }
  void TearDown() override {
    // Empty unless Bind ran and displaced a reporter; in that case the displaced one goes back, so
    // a test's reporter doesn't serve the next test.
    if (previousReporter_) velkat10::SetProgressReporter(previousReporter_);
    ShellTest::TearDown();
  }
  // A sox-made file in C:\SONGS: `seconds` of a tone, 16-bit stereo 44.1 kHz.
  void Make(const std::string& name, double seconds = 0.5) {
    // The quotes keep a name with a space, such as "Live Take.ogg", one shell argument. sox takes
    // the file type from the extension.
    const std::string command = "sox -n -r 44100 -c 2 -b 16 '" + (songs / name).string() + "' synth " +
                                std::to_string(seconds) + " sine 440 >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  void RunImport() {
    // SendMessage returns after the command has been handled; RunUntilIdle then works off whatever
    // it left in the queue.
    SendMessage(mainWindow, WM_COMMAND, IDM_IMPORT, 0);
    RunUntilIdle();
  }
  void Bind(std::shared_ptr<velkat10::ProgressReporter> reporter) {
    previousReporter_ = velkat10::SetProgressReporter(std::move(reporter));
  }
  // The header fields of a WAVE file: channels, rate, bits.
  static std::string FormatOf(const fs::path& file) {
    const auto bytes = ReadFileBytes(file.string());
    // The fields read below end at offset 35, so a file with a full 44-byte header is never read
    // past its end.
    if (bytes.size() < 44) return "short";
    // Reads n bytes at `at` as a little-endian number, highest byte first. The rate bytes 22 56 00
    // 00 (hex) at offset 24 build up as 0, 0, 0x56, 0x5622, which is 22050.
    const auto word = [&](size_t at, int n) {
      uint32_t v = 0;
      for (int i = n - 1; i >= 0; --i) v = v << 8 | bytes[at + i];
      return v;
    };
    return std::to_string(word(22, 2)) + " " + std::to_string(word(24, 4)) + " " + std::to_string(word(34, 2));
  }
  size_t FilesInSongs() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(songs)) ++n;
    return n;
  }

  fs::path songs;

 private:
  std::shared_ptr<velkat10::ProgressReporter> previousReporter_;
};

TEST_F(Import, ConvertsBesideTheSourceAndLoadsTheResultAsOpenDoes) {
  for (const char* name : {"take.flac", "Live Take.ogg", "RIFF.AIFF"}) {
    SCOPED_TRACE(name);
    Make(name);
    // The dialog's record must start empty in each round, or the count of one call below would
    // fail from the second file on.
    fileDialogs->Clear();
    fileDialogs->QueueChoice(std::string("C:\\SONGS\\") + name);
    // Boxes are not cleared between rounds, so the check at the end compares with this count and
    // not with zero.
    const size_t boxesBefore = Boxes().size();
    RunImport();

    ASSERT_EQ(fileDialogs->Calls().size(), 1u);
    const auto& asked = fileDialogs->Calls()[0];
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.title, "Import Sound File");
    ASSERT_EQ(asked.filters.size(), 2u);
    EXPECT_EQ(asked.filters[0].second, platform::acm::kSoundFilePatterns);
    EXPECT_EQ(asked.filters[1].second, "*.*");

    const std::string stem = fs::path(name).stem().string();
    // The new extension follows the case of the source's: RIFF.AIFF becomes RIFF.WAV, the other
    // two get .wav.
    const bool lower = std::string(name) != "RIFF.AIFF";
    const fs::path written = songs / (stem + (lower ? ".wav" : ".WAV"));
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(FormatOf(written), "1 22050 8");
    // Loaded as after Open: the sound, the caption, the current path, and no
    // box about the format.
    EXPECT_EQ(CurrentWave.loaded, 1);
    EXPECT_EQ(CurrentWave.format->wf.nBlockAlign, 1);
    // Half a second at 22050 one-byte samples a second is 11025; the margin of 30 lets decoding
    // and resampling come out slightly longer or shorter.
    EXPECT_NEAR(static_cast<double>(CurrentWave.sampleLength), 11025, 30);
    EXPECT_EQ(soundLoaded, 1);
    EXPECT_NE(Caption(mainWindow).find(stem + (lower ? ".wav (" : ".WAV (")), std::string::npos) << Caption(mainWindow);
    EXPECT_NE(std::string(currentFilePath).find(stem), std::string::npos) << currentFilePath;
    EXPECT_EQ(Boxes().size(), boxesBefore);
  }
}

TEST_F(Import, TheDialogListsEverySoundFileTheServiceReads) {
  // Three bytes are no valid sound in any of these formats, so the list has to go by name alone.
  // b.FLAC checks that case is ignored, notes.txt that other files are left out.
  for (const char* name : {"a.mp3", "b.FLAC", "c.ogg", "d.oga", "e.wav", "f.aif", "g.aiff", "notes.txt"})
    WriteFileBytes((songs / name).string(), {1, 2, 3});
  lstrcpy(currentFilePath, "C:\\SONGS\\e.wav");
  platform::SetFileDialogPresenter(nullptr);  // the real dialog
  std::vector<std::string> listed;
  // Runs while the dialog is open. The test for an empty `listed` makes it read the list once, not
  // again at every idle moment.
  platform::SetIdleHook([&] {
    const HWND dialog = FindWindow(nullptr, "Import Sound File");
    if (!dialog || !listed.empty()) return;
    const HWND list = GetDlgItem(dialog, 0x460);
    for (LRESULT i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
      char text[64] = "";
      SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      listed.push_back(text);
    }
  });
  // Posted, not sent: SendMessage would not return until the dialog closed, and the Escape that
  // closes it is scheduled only on the next line.
  PostMessage(mainWindow, WM_COMMAND, IDM_IMPORT, 0);
  Display().After(200).Key(VK_ESCAPE);
  RunFor(400);
  // The hook refers to `listed` on this stack frame, so it has to go before the test returns.
  platform::SetIdleHook({});
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"a.mp3", "b.FLAC", "c.ogg", "d.oga", "e.wav", "f.aif", "g.aiff"}));
  EXPECT_EQ(FindWindow(nullptr, "Import Sound File"), 0);
}

TEST_F(Import, ATakenNameOrTheSourceItselfIsAskedForWithTheSaveDialog) {
  Make("take.flac");
  Make("take.wav");  // the name beside the source is taken
  const auto before = ReadFileBytes((songs / "take.wav").string());
  // Answers are used in order: this one goes to the open dialog, the next to the save dialog that
  // appears because take.wav exists.
  fileDialogs->QueueChoice("C:\\SONGS\\take.flac");
  fileDialogs->QueueChoice("C:\\SONGS\\slow take.wav");
  RunImport();
  ASSERT_EQ(fileDialogs->Calls().size(), 2u);
  EXPECT_TRUE(fileDialogs->Calls()[1].save);
  EXPECT_EQ(fileDialogs->Calls()[1].name, "take.wav");
  EXPECT_EQ(FormatOf(songs / "slow take.wav"), "1 22050 8");
  EXPECT_EQ(ReadFileBytes((songs / "take.wav").string()), before);
  EXPECT_NE(Caption(mainWindow).find("slow take.wav"), std::string::npos);

  // A 16-bit WAVE's own name is proposed too, but the source is never
  // replaced: the user is asked again, and may cancel.
  fileDialogs->Clear();
  // Three dialogs follow: open picks take.wav, save is answered with the source itself and refused
  // with a box, and the second save is cancelled. Hence three calls but one box.
  fileDialogs->QueueChoice("C:\\SONGS\\take.wav");
  fileDialogs->QueueChoice("take.wav");
  fileDialogs->QueueCancel();
  const size_t boxesBefore = Boxes().size();
  const std::string caption = Caption(mainWindow);
  RunImport();
  EXPECT_EQ(fileDialogs->Calls().size(), 3u);
  ASSERT_EQ(Boxes().size(), boxesBefore + 1);
  EXPECT_NE(Boxes().back().text.find("can't replace the file it is made from"), std::string::npos);
  EXPECT_EQ(ReadFileBytes((songs / "take.wav").string()), before);
  EXPECT_EQ(Caption(mainWindow), caption);
}

TEST_F(Import, AFileTheServiceCannotReadIsNamedWithTheReason) {
  WriteFileBytes((songs / "notes.mp3").string(), std::vector<uint8_t>(300, 'x'));
  WriteFileBytes((songs / "empty.ogg").string(), {});
  // A sound already in memory shows that a failed import leaves it, its length and the caption as
  // they were.
  HoldSound(std::vector<uint8_t>(1000, 128));
  const std::string caption = Caption(mainWindow);
  const size_t files = FilesInSongs();
  for (const char* chosen : {"C:\\SONGS\\notes.mp3", "C:\\SONGS\\empty.ogg"}) {
    SCOPED_TRACE(chosen);
    fileDialogs->QueueChoice(chosen);
    const size_t boxesBefore = Boxes().size();
    RunImport();
    ASSERT_EQ(Boxes().size(), boxesBefore + 1);
    const auto& box = Boxes().back();
    EXPECT_EQ(box.caption, "Import");
    // The file as the user chose it, and why.
    EXPECT_EQ(box.text.rfind(std::string("Can't import ") + chosen + ": ", 0), 0u) << box.text;
    // "Can't import " and ": " take 15 characters besides the path, so passing 20 means a reason
    // of at least 6 characters.
    EXPECT_GT(box.text.size(), std::string(chosen).size() + 20) << "no reason: " << box.text;
    EXPECT_EQ(FilesInSongs(), files);
    EXPECT_EQ(CurrentWave.sampleLength, 1000u);
    EXPECT_EQ(Caption(mainWindow), caption);
  }
}

TEST_F(Import, AStopLeavesNothingHalfWritten) {
  Make("long.flac", 4);
  // Stops the conversion at its first step, as the progress window's stop
  // button does.
  auto stopper = std::make_shared<ProgressRecorder>();
  stopper->stopFromStep = 1;
  // Has to be bound before RunImport, which runs the whole conversion.
  Bind(stopper);
  HoldSound(std::vector<uint8_t>(1000, 128));
  fileDialogs->QueueChoice("C:\\SONGS\\long.flac");
  RunImport();
  // Proves that the conversion got as far as reporting a step; without it the checks below would
  // also pass if nothing had started.
  EXPECT_GE(stopper->steps.size(), 1u);
  EXPECT_EQ(FilesInSongs(), 1u) << "only the source";
  EXPECT_EQ(CurrentWave.sampleLength, 1000u);
}

}  // namespace
}  // namespace morvelo::test
