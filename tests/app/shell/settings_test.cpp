#include <fstream>
#include <sstream>
#include <string>

#include "morvelo/test_support.h"
#include "platform/kernel.h"
#include "shell/settings.h"

namespace {

class Settings : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    saved = settings;
  }
  void TearDown() override {
    settings = saved;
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
  EXPECT_NE(IniText().find("Ratio=4294967295"), std::string::npos);
  ReadSettings();
  EXPECT_EQ(std::string(settings.newFileSetting), std::string(189, 'x'));
}

}  // namespace
