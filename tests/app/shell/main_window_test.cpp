/*
 * Drives the main window through its menu commands and through LoadCurrentFile, and checks what
 * the user would see: caption, grayed menu items, message boxes and the places of the child
 * windows. Tests that load a sound write a file, copy its path into the global currentFilePath and
 * then load, so the path must be set before the call. The outcome is read back from shared state
 * such as CurrentWave and soundLoaded. Answers to message boxes have to be queued before the
 * command that shows them is sent.
 */
#include <string>
#include <vector>

#include "shell/commands.h"
#include "shell/shell.h"
#include "shell/status_bar.h"
#include "shell_fixture.h"
#include "wave/current_wave.h"

namespace morvelo::test {
namespace {

// Commands that need a sound: the tests expect them grayed at start and after a failed load, and
// enabled after a good one.
constexpr UINT kSoundCommands[] = {IDM_TIMEEXPAND, IDM_FILTER, IDM_SAVE, IDM_SAVEAS, IDM_OPTIMIZE};
// Compared character for character with the box's text, so the wording here has to stay exactly as
// the program shows it.
constexpr const char* kNotMono =
    "Morvelos TIMEEXPANSION and FILTERS work only correct on 8Bit Mono samples. Use conversion to create the "
    "requested format.";

class MainWindow : public ShellTest {};

TEST_F(MainWindow, StartsMaximizedWithItsCaptionAndTheSoundCommandsGrayed) {
  OpenMain();
  EXPECT_TRUE(IsZoomed(mainWindow));
  EXPECT_EQ(Caption(mainWindow), "Morvelo for Windows v. 1.2");
  for (UINT id : kSoundCommands) EXPECT_EQ(MenuState(id), MF_GRAYED | MF_DISABLED) << id;
  for (UINT id : {IDM_OPEN, IDM_EXIT, IDM_CDCOPY, IDM_SUMMARY, IDM_ABOUT}) EXPECT_EQ(MenuState(id), 0u) << id;
  EXPECT_STREQ(StatusField(0), "-");
}

TEST_F(MainWindow, ChildrenKeepTheirBandsWhenTheWindowIsResized) {
  OpenMain();
  // The window starts maximized; it is put in its normal state before being given sizes of its
  // own.
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  for (auto [width, height] : {std::pair{500, 300}, {620, 440}}) {
    MoveWindow(mainWindow, 0, 0, width, height, TRUE);
    RunUntilIdle();
    RECT client;
    GetClientRect(mainWindow, &client);
    // GetWindowRect answers in screen coordinates. Subtracting the screen position of the client
    // area's corner gives the place inside the main window: a child at (12, 82) with the corner at
    // (4, 42) is at (8, 40).
    auto placeOf = [&](HWND child) {
      RECT r;
      GetWindowRect(child, &r);
      POINT origin{0, 0};
      ClientToScreen(mainWindow, &origin);
      OffsetRect(&r, -origin.x, -origin.y);
      return r;
    };
    // The view and the status bar hang from the bottom edge. In a client area 240 high the view
    // runs from 40 to 208 and the status bar from 216 to 240.
    const RECT view = placeOf(sampleView), status = placeOf(statusBar);
    EXPECT_EQ(view.left, 8);
    EXPECT_EQ(view.top, 40);
    EXPECT_EQ(view.right, client.right - 8);
    EXPECT_EQ(view.bottom, client.bottom - 32);
    EXPECT_EQ(status.top, client.bottom - 24);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.right - status.left, client.right);
    if (playerBar) {
      const RECT player = placeOf(playerBar);
      EXPECT_EQ(player.top, 0);
      EXPECT_EQ(player.bottom, 36);
      EXPECT_EQ(player.right - player.left, client.right);
    }
  }
}

struct LoadCase {
  const char* name;
  int channels, bits;  // 0: no file at all
  bool loads;
  const char* box;     // the box shown, or null
};
// Found by googletest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class MainWindowLoad : public MainWindow, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(MainWindowLoad, RetitlesTheWindowAndSetsTheCommands) {
  const LoadCase& c = GetParam();
  OpenMain();
  const std::vector<uint8_t> data(300, 100);
  // Zero channels means no file is written, so the path leads to nothing.
  const std::string path = c.channels ? WriteWave("sound.wav", c.channels, c.bits, 22050, data) : Path("none.wav");
  lstrcpy(currentFilePath, path.c_str());
  EXPECT_EQ(LoadCurrentFile(), c.loads ? 1 : 0);
  EXPECT_EQ(soundLoaded, c.loads ? 1 : 0);
  // The number in brackets is 300 for each format that loads, 16-bit mono included, so it is not a
  // count of 16-bit samples.
  EXPECT_EQ(Caption(mainWindow), c.loads ? "Morvelo v1.2 - " + path + " (300)" : std::string("<no file loaded>"));
  for (UINT id : kSoundCommands) EXPECT_EQ(MenuState(id), c.loads ? 0u : MF_GRAYED | MF_DISABLED) << id;
  if (c.box) {
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.box);
  } else {
    EXPECT_TRUE(Boxes().empty());
  }
  // A sound in another format still loads, and its box is a notice owned by the main window. The
  // missing file's box is checked for its text only.
  if (c.loads && c.box) {
    EXPECT_EQ(Boxes()[0].owner, mainWindow);
    EXPECT_EQ(Boxes()[0].type & MB_ICONMASK, MB_ICONINFORMATION);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, MainWindowLoad,
                         ::testing::Values(LoadCase{"EightBitMono", 1, 8, true, nullptr},
                                           LoadCase{"SixteenBitMono", 1, 16, true, kNotMono},
                                           LoadCase{"EightBitStereo", 2, 8, true, kNotMono},
                                           LoadCase{"MissingFile", 0, 0, false, "Failed to open file."}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(MainWindow, AFailedLoadAfterAGoodOneLeavesNoSound) {
  OpenMain();
  lstrcpy(currentFilePath, WriteWave("good.wav", 1, 8, 22050, std::vector<uint8_t>(50, 128)).c_str());
  ASSERT_TRUE(LoadCurrentFile());
  // A RIFF header of length 4 whose form type is JUNK where a sound file has WAVE: the file opens,
  // but its contents must be refused.
  WriteFileBytes(Path("broken.wav"), {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'J', 'U', 'N', 'K'});
  lstrcpy(currentFilePath, Path("broken.wav").c_str());
  EXPECT_FALSE(LoadCurrentFile());
  EXPECT_FALSE(CurrentWave.loaded);
  EXPECT_EQ(Caption(mainWindow), "<no file loaded>");
  EXPECT_EQ(MenuState(IDM_SAVE), MF_GRAYED | MF_DISABLED);
}

TEST_F(MainWindow, OptimizeAsksFirstAndScalesOnlyOnYes) {
  OpenMain();
  std::vector<uint8_t> quiet(400);
  // Swings by 10 around the silent value 128, which leaves plenty of room to scale up.
  for (size_t i = 0; i < quiet.size(); ++i) quiet[i] = i % 2 ? 118 : 138;
  lstrcpy(currentFilePath, WriteWave("quiet.wav", 1, 8, 22050, quiet).c_str());
  ASSERT_TRUE(LoadCurrentFile());
  boxes->Clear();

  boxes->QueueAnswer(IDNO);
  SendMessage(mainWindow, WM_COMMAND, IDM_OPTIMIZE, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Optimize sample to max volume?");
  EXPECT_EQ(Boxes()[0].caption, "Optimize");
  EXPECT_EQ(Boxes()[0].type, MB_ICONQUESTION | MB_YESNO);
  // After No the first sample still has its old value.
  EXPECT_EQ(CurrentWave.samples[0], 138);

  boxes->QueueAnswer(IDYES);
  SendMessage(mainWindow, WM_COMMAND, IDM_OPTIMIZE, 0);
  // Scaled to full volume, the swing of 10 grows to nearly 128, so 138 ends near 255 and 118 near
  // 0. The bounds leave room for rounding.
  EXPECT_GT(CurrentWave.samples[0], 230);
  EXPECT_LT(CurrentWave.samples[1], 20);
}

TEST_F(MainWindow, SaveWritesTheSoundToTheCurrentPathAndKeepsTheLoadedName) {
  OpenMain();
  const std::vector<uint8_t> data{1, 2, 3, 4, 5};
  const std::string loaded = WriteWave("in.wav", 1, 8, 11025, data);
  lstrcpy(currentFilePath, loaded.c_str());
  ASSERT_TRUE(LoadCurrentFile());
  // The path changes between loading and saving: the file must go to the new path, while the
  // caption keeps the loaded one.
  lstrcpy(currentFilePath, Path("out.wav").c_str());
  SendMessage(mainWindow, WM_COMMAND, IDM_SAVE, 0);
  EXPECT_EQ(ReadFileBytes(Path("out.wav")), WaveFileBytes(1, 8, 11025, data));
  EXPECT_EQ(Caption(mainWindow), "Morvelo v1.2 - " + loaded + " (5)");
}

TEST_F(MainWindow, SoundCommandsWithoutASoundDoNothing) {
  OpenMain();
  lstrcpy(currentFilePath, Path("nothing.wav").c_str());
  // Sent straight to the window, these commands get past the grayed menu, so the handlers
  // themselves have to check for a sound.
  for (UINT id : kSoundCommands) SendMessage(mainWindow, WM_COMMAND, id, 0);
  RunUntilIdle();
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(std::filesystem::exists(Path("nothing.wav")));
  EXPECT_EQ(Caption(mainWindow), "Morvelo for Windows v. 1.2");
}

TEST_F(MainWindow, ExitAndClosingEndTheLoop) {
  OpenMain();
  SendMessage(mainWindow, WM_COMMAND, IDM_EXIT, 0);
  // RunUntilIdle returns false once the quit message has been taken from the queue.
  EXPECT_FALSE(RunUntilIdle());
  EXPECT_EQ(QuitCode(), 0);
}

}  // namespace
}  // namespace morvelo::test
