/*
 * Checks that settings come back unchanged through MORVELO.INI, using a temporary folder that
 * stands in for the Windows drive. The tests change the process-wide settings record and the
 * separate playbackSpeed variable, call WriteSettings or ReadSettings, then compare either the raw
 * file text or the values read back. Because both globals outlive a test, the fixture saves the
 * record in SetUp and puts it back in TearDown.
 */
#include <fstream>
#include <sstream>
#include <string>

#include "morvelo/test_support.h"
#include "platform/kernel.h"
#include "settings/settings.h"

namespace {

class Settings : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    saved = settings;
  }
  void TearDown() override {
    settings = saved;
    // The speed is not part of the saved record, so copying that back does not undo a test's
    // change to it.
    playbackSpeed = 100;
    TempRoot::TearDown();
  }
  std::string IniText() const {
    std::ifstream in(dir / "drive_c" / "WINDOWS" / "MORVELO.INI");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  SettingsRecord saved;
};

TEST_F(Settings, MissingFileGivesTheDefaultsAndExitWritesAllTenKeys) {
  ReadSettings();
  EXPECT_EQ(settings.cdCopyBits, 8);
  EXPECT_EQ(settings.cdCopyRate, 22050u);
  EXPECT_EQ(settings.cdCopyChannelMode, 0);
  EXPECT_EQ(settings.timeExpandRatio, 32);
  EXPECT_EQ(settings.timeExpandQuality, 40);
  EXPECT_EQ(settings.filterHighEdge, 0);
  EXPECT_EQ(settings.filterLowEdge, 0);
  EXPECT_STREQ(settings.wavePathSetting, "C:\\");
  EXPECT_STREQ(settings.currentFilePath, "DEFAULT.WAV");
  EXPECT_STREQ(settings.newFileSetting, "UNTITLED.WAV");

  WriteSettings();
  const std::string text = IniText();
  for (const char* line : {"[SampleSettings]", "Bits=8", "Rate=22050", "Channels=0", "[System]", "WavePath=C:\\",
                           "CurFile=DEFAULT.WAV", "NewFile=UNTITLED.WAV", "[TimeExpandSettings]", "Ratio=32",
                           "Quality=40", "[FilterSettings]", "Highpass=0", "Lowpass=0"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
}

TEST_F(Settings, ValuesSurviveAWriteAndARead) {
  settings.cdCopyRate = 65535;
  settings.cdCopyBits = 16;
  settings.cdCopyChannelMode = 4;
  settings.timeExpandRatio = 250;
  settings.timeExpandQuality = 5;
  settings.filterLowEdge = 100;
  settings.filterHighEdge = 800;
  lstrcpy(settings.currentFilePath, "C:\\WAVES\\Song take 2.wav");
  WriteSettings();
  // Without putting the old record back first, the values still in memory would satisfy the checks
  // below even if the read did nothing.
  settings = saved;
  ReadSettings();
  EXPECT_EQ(settings.cdCopyRate, 65535u);
  EXPECT_EQ(settings.cdCopyBits, 16);
  EXPECT_EQ(settings.cdCopyChannelMode, 4);
  EXPECT_EQ(settings.timeExpandRatio, 250);
  EXPECT_EQ(settings.timeExpandQuality, 5);
  EXPECT_EQ(settings.filterLowEdge, 100);
  EXPECT_EQ(settings.filterHighEdge, 800);
  EXPECT_STREQ(settings.currentFilePath, "C:\\WAVES\\Song take 2.wav");
}

TEST_F(Settings, NegativeFieldsAreWrittenUnsignedAndLongTextsAreCut) {
  settings.timeExpandRatio = -1;
  const std::string longText(200, 'x');
  lstrcpy(settings.newFileSetting, longText.c_str());
  WriteSettings();
  // The sign is lost on the way out: -1 seen as an unsigned 32-bit number is 4294967295.
  EXPECT_NE(IniText().find("Ratio=4294967295"), std::string::npos);
  ReadSettings();
  EXPECT_EQ(std::string(settings.newFileSetting), std::string(189, 'x'));
}

TEST_F(Settings, ThePlaybackSpeedHasASectionOfItsOwn) {
  const struct {
    const char* written;  // the line in the file, or null for none
    INT16 read;
  } cases[] = {{nullptr, 100}, {"Speed=200", 200}, {"Speed=125", 125}, {"Speed=400", 400},
               // Speeds the menu does not offer play at normal speed.
               {"Speed=170", 100}, {"Speed=0", 100}, {"Speed=-200", 100}, {"Speed=fast", 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written ? c.written : "no key");
    // 300 is not the expected result of any row, so a speed left untouched can be told from one
    // that was reset to 100.
    playbackSpeed = 300;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // ReadSettings opens the file.
    std::ofstream(dir / "drive_c" / "WINDOWS" / "MORVELO.INI")
        << "[TimeExpandSettings]\r\nRatio=150\r\n" << (c.written ? std::string("[Playback]\r\n") + c.written : "");
    ReadSettings();
    // An absent key leaves the variable as it was, while a key with an unsupported value resets it
    // to 100.
    EXPECT_EQ(playbackSpeed, c.written ? c.read : 300);
    EXPECT_EQ(settings.timeExpandRatio, 150);
  }
  playbackSpeed = 150;
  WriteSettings();
  const std::string text = IniText();
  EXPECT_NE(text.find("[Playback]\r\nSpeed=150"), std::string::npos) << text;
  EXPECT_NE(text.find("Ratio=150"), std::string::npos) << text;
}

}  // namespace
