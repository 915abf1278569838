// PLATFORM.INI: defaults without it, every section read, values that
// cannot be used reported with their line, and the drive map applied.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "morvelo/test_support.h"
#include "platform/kernel.h"
#include "platform/platform_ini.h"

namespace {

namespace fs = std::filesystem;

class PlatformIniTest : public morvelo::test::TempRoot {
 protected:
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the settings are read. The length of the string is used, so zero bytes inside it are written
  // too.
  void Write(const std::string& text, const std::string& name = "PLATFORM.INI") { std::ofstream(dir / name) << text; }
  static std::string Home() { return std::getenv("HOME") ? std::getenv("HOME") : "/"; }
  // Looks a letter up in the list of mapped drives. A missing one gives a text that is no folder,
  // so it can be compared like any other result.
  static std::string Drive(const platform::PlatformSettings& settings, char letter) {
    for (const auto& drive : settings.drives)
      if (drive.letter == letter) return drive.hostFolder;
    return "(unmapped)";
  }
};

TEST_F(PlatformIniTest, WithoutTheFileEverythingHasItsDefault) {
  const auto settings = platform::ReadPlatformSettings(dir.string());
  EXPECT_TRUE(settings.problems.empty());
  // The three are C:, H: and Z:. The CD's letter is kept with the CD settings and does not count
  // as a drive here.
  ASSERT_EQ(settings.drives.size(), 3u);
  EXPECT_EQ(Drive(settings, 'C'), (dir / "drive_c").string());
  EXPECT_EQ(Drive(settings, 'H'), Home());
  EXPECT_EQ(Drive(settings, 'Z'), "/");
  EXPECT_EQ(settings.cdrom.source, "auto");
  EXPECT_EQ(settings.cdrom.letter, 'D');
  EXPECT_EQ(settings.audio.device, platform::AudioDevice::Sdl);
  EXPECT_EQ(settings.display.kind, platform::DisplayKind::Automatic);
  EXPECT_EQ(settings.display.width, 1024);
  EXPECT_EQ(settings.display.height, 768);
  EXPECT_EQ(settings.display.scale, 0);
  EXPECT_FALSE(settings.display.accelerated);
}

TEST_F(PlatformIniTest, EverySectionIsRead) {
  fs::create_directories(dir / "mine");
  fs::create_directories(dir / "elsewhere");
  // The file name, section names, keys and fixed words are in varied case on purpose, and all must
  // be accepted. A relative folder is taken from the root, "~" is the home folder, and "none"
  // removes a default drive.
  Write("; the layer's settings\n[Drives]\nC=mine\ne=" + (dir / "elsewhere").string() + "\nZ=none\nG=~\n"
        "[cdrom]\nsource=simulated;jitter=290;seed=7\nletter=x\n"
        "[audio]\ndevice=NULL\n"
        "[display]\nbackend=headless\nwidth=800\nheight=600\nscale=2\nrenderer=accelerated\n",
        "platform.ini");
  const auto settings = platform::ReadPlatformSettings(dir.string());
  // The message after the check is evaluated only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(settings.problems.empty()) << settings.problems.front();
  EXPECT_EQ(Drive(settings, 'C'), (dir / "mine").string());
  EXPECT_EQ(Drive(settings, 'E'), (dir / "elsewhere").string());
  EXPECT_EQ(Drive(settings, 'G'), fs::weakly_canonical(Home()).string());
  EXPECT_EQ(Drive(settings, 'Z'), "(unmapped)");
  // A drive removed by "none" is missing from the drive list and also recorded by letter.
  EXPECT_EQ(settings.unmapped, std::vector<char>{'Z'});
  // A semicolon starts a comment at the beginning of a line, as in the first line written above,
  // but inside a value it is kept.
  EXPECT_EQ(settings.cdrom.source, "simulated;jitter=290;seed=7");
  EXPECT_EQ(settings.cdrom.letter, 'X');
  EXPECT_EQ(settings.audio.device, platform::AudioDevice::Null);
  EXPECT_EQ(settings.display.kind, platform::DisplayKind::Headless);
  EXPECT_EQ(std::make_tuple(settings.display.width, settings.display.height, settings.display.scale),
            std::make_tuple(800, 600, 2));
  EXPECT_TRUE(settings.display.accelerated);
}

TEST_F(PlatformIniTest, UnusableValuesAreReportedWithTheirLineAndDefaulted) {
  Write("[drives]\n1=/tmp\nQ=/no/such/folder\nC=none\n"
        "[cdrom]\nletter=CD\n"
        "[audio]\ndevice=alsa\n"
        "[display]\nwidth=wide\nheight=10\nbackend=opengl\ncolour=3\nscale=2\nrenderer=opengl\n");
  const auto settings = platform::ReadPlatformSettings(dir.string());
  const std::vector<std::string> expected = {
      "PLATFORM.INI line 2: [drives] 1 is not a drive letter",
      "PLATFORM.INI line 3: [drives] Q \"/no/such/folder\" is not a folder",
      "PLATFORM.INI line 4: [drives] C cannot be unmapped: it holds the Windows directory",
      "PLATFORM.INI line 6: [cdrom] letter \"CD\" is not a drive letter",
      "PLATFORM.INI line 8: [audio] device \"alsa\" is not one of sdl, null",
      "PLATFORM.INI line 13: [display] colour is not a setting of this section",
      "PLATFORM.INI line 12: [display] backend \"opengl\" is not one of auto, sdl, headless",
      "PLATFORM.INI line 10: [display] width \"wide\" is not a number",
      "PLATFORM.INI line 11: [display] height 10 is outside 200 to 16384",
      "PLATFORM.INI line 15: [display] renderer \"opengl\" is not one of software, accelerated",
  };
  EXPECT_EQ(settings.problems, expected);
  // C: falls back to its default folder, while Q:, which has no default, stays unmapped.
  EXPECT_EQ(Drive(settings, 'C'), (dir / "drive_c").string());
  EXPECT_EQ(Drive(settings, 'Q'), "(unmapped)");
  EXPECT_EQ(settings.cdrom.letter, 'D');
  EXPECT_EQ(settings.audio.device, platform::AudioDevice::Sdl);
  EXPECT_EQ(settings.display.width, 1024);
  // An out-of-range height returns to the default of 768; it is not moved to the nearest limit,
  // 200.
  EXPECT_EQ(settings.display.height, 768);
  EXPECT_EQ(settings.display.scale, 2) << "the good values of a section still count";
}

// NUL bytes in a key or a value: reported with the line, the default used.
TEST_F(PlatformIniTest, KeysAndValuesHoldingANulByteAreReportedAndDefaulted) {
  using namespace std::string_literals;
  // The s suffix keeps the whole text; as a plain literal it would end at the first zero byte.
  Write("[drives]\nC\0=/tmp\nE=/tmp\0/etc\n[display]\nwidth=800\0 junk\nheight=600\n"s);
  const auto settings = platform::ReadPlatformSettings(dir.string());
  const std::vector<std::string> expected = {
      "PLATFORM.INI line 2: [drives] C\\0 is not a drive letter",
      "PLATFORM.INI line 3: [drives] E holds a byte the layer cannot read",
      "PLATFORM.INI line 5: [display] width holds a byte the layer cannot read",
  };
  EXPECT_EQ(settings.problems, expected);
  EXPECT_EQ(Drive(settings, 'C'), (dir / "drive_c").string());
  // The part before the zero byte, /tmp, would be a usable folder, but the value is refused as a
  // whole and not cut short. In the same way width becomes 1024 and not 800, while the next line
  // is read normally.
  EXPECT_EQ(Drive(settings, 'E'), "(unmapped)");
  EXPECT_EQ(settings.display.width, 1024);
  EXPECT_EQ(settings.display.height, 600);
}

TEST_F(PlatformIniTest, TheCurrentSettingsMapTheDrives) {
  // Both folders must exist before the settings are read, because a drive whose folder is missing
  // is reported as a problem and would upset the count below.
  fs::create_directories(dir / "mine");
  fs::create_directories(dir / "elsewhere" / "Songs");
  Write("[drives]\nC=mine\nE=elsewhere\nH=none\n[cdrom]\nletter=E\n");
  const auto& settings = platform::CurrentPlatformSettings();
  // Both sections claim E:. The entry in [drives] wins, as the lookup in "elsewhere" below shows,
  // and the CD's claim is the one reported.
  ASSERT_EQ(settings.problems.size(), 1u);
  EXPECT_EQ(settings.problems[0], "PLATFORM.INI line 6: [cdrom] letter E: is already a drive of [drives]");
  EXPECT_EQ(platform::ResolvePath("E:\\SONGS\\a.wav"), (dir / "elsewhere" / "Songs" / "a.wav").string());
  EXPECT_FALSE(platform::ResolvePath("H:\\x"));
  // The folder "mine" was created empty, so WINDOWS and SYSTEM were added when it became drive C:.
  EXPECT_TRUE(fs::is_directory(dir / "mine" / "WINDOWS" / "SYSTEM")) << "the Windows directory comes with C:";
  EXPECT_EQ(platform::ResolvePath("C:\\WINDOWS\\WIN.INI"), (dir / "mine" / "WINDOWS" / "WIN.INI").string());
}

}  // namespace
