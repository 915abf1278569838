// Profile files: the settings of the main program round-tripped through
// them, defaults, cut values, other programs' lines kept, listing, WIN.INI,
// and writes that replace the file whole or not at all.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "morvelo/test_support.h"
#include "platform/kernel.h"

namespace {

using morvelo::test::ReadFileBytes;
using morvelo::test::WriteFileBytes;

// These tests drive the profile calls against real files in a temporary root and check both what a
// read returns and the exact bytes on disk. Put lays down a file as another program might have
// left it, the profile calls change or read it, and Text fetches the raw result, so line ends and
// order count as well as values. Most tests share one name, MORVELO.INI, given without a folder
// and looked for under drive_c/WINDOWS. Each test depends on its own earlier writes, so the order
// of calls within a test matters.
class ProfileTest : public morvelo::test::TempRoot {
 protected:
  std::string Windows(const std::string& name) const { return Path("drive_c/WINDOWS/" + name); }
  std::string Text(const std::string& path) const {
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
  }
  void Put(const std::string& path, const std::string& text) const { WriteFileBytes(path, {text.begin(), text.end()}); }
  // The buffer starts full of '#', so a result without its closing zero would not pass for a short
  // string. The returned length must equal strlen, which means the zero is not counted. A size
  // below 1 still gets a one-byte buffer, while the call is given the size as it was asked for.
  std::string Get(LPCSTR section, LPCSTR key, LPCSTR fallback, int size = 256, LPCSTR file = "MORVELO.INI") {
    std::vector<char> buffer(static_cast<size_t>(std::max(size, 1)), '#');
    const int length = GetPrivateProfileString(section, key, fallback, buffer.data(), size, file);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer.data())));
    return buffer.data();
  }
  // As the main program writes its numbers: "%lu" of the value widened with its sign.
  static BOOL WriteNumber(LPCSTR section, LPCSTR key, int32_t value) {
    char text[40];
    // The cast wraps a negative number modulo 2^32: -1 becomes 4294967295 and -300 becomes
    // 4294966996. That is at most ten digits, well inside the 40 bytes.
    wsprintf(text, "%lu", static_cast<DWORD>(value));
    return WritePrivateProfileString(section, key, text, "MORVELO.INI");
  }
};

TEST_F(ProfileTest, TheSettingsOfTheMainProgramRoundTrip) {
  // Three characters of drive and 200 letters make 203, longer than the 190-byte buffer it is read
  // back into below.
  const std::string longPath = "C:\\" + std::string(200, 'P');
  ASSERT_TRUE(WriteNumber("SampleSettings", "Bits", 16));
  ASSERT_TRUE(WriteNumber("SampleSettings", "Rate", 44100));
  ASSERT_TRUE(WriteNumber("SampleSettings", "Channels", 4));
  ASSERT_TRUE(WritePrivateProfileString("System", "WavePath", "C:\\WAVES\\", "MORVELO.INI"));
  ASSERT_TRUE(WritePrivateProfileString("System", "CurFile", longPath.c_str(), "MORVELO.INI"));
  ASSERT_TRUE(WritePrivateProfileString("System", "NewFile", "UNTITLED.WAV", "MORVELO.INI"));
  ASSERT_TRUE(WriteNumber("TimeExpandSettings", "Ratio", 150));
  ASSERT_TRUE(WriteNumber("TimeExpandSettings", "Quality", -1));
  ASSERT_TRUE(WriteNumber("FilterSettings", "Highpass", 65535));
  ASSERT_TRUE(WriteNumber("FilterSettings", "Lowpass", -300));

  // Named without a folder: in the Windows directory, as the original wrote it.
  EXPECT_EQ(Text(Windows("MORVELO.INI")),
            "[SampleSettings]\r\nBits=16\r\nRate=44100\r\nChannels=4\r\n\r\n"
            "[System]\r\nWavePath=C:\\WAVES\\\r\nCurFile=" + longPath + "\r\nNewFile=UNTITLED.WAV\r\n\r\n"
            "[TimeExpandSettings]\r\nRatio=150\r\nQuality=4294967295\r\n\r\n"
            "[FilterSettings]\r\nHighpass=65535\r\nLowpass=4294966996\r\n");

  EXPECT_EQ(GetPrivateProfileInt("SampleSettings", "Bits", 8, "MORVELO.INI"), 16);
  EXPECT_EQ(GetPrivateProfileInt("SampleSettings", "Rate", 22050, "MORVELO.INI"), 44100);
  // The integer read hands back only the low 16 bits, so a negative setting survives through the
  // cast. 4294967295 gives 65535, which is -1 as int16_t; 4294966996 gives 65236, which is -300.
  // Highpass is read without the cast because its 65535 is meant as unsigned.
  EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("TimeExpandSettings", "Quality", 40, "MORVELO.INI")), -1);
  EXPECT_EQ(GetPrivateProfileInt("FilterSettings", "Highpass", 0, "MORVELO.INI"), 65535);
  EXPECT_EQ(static_cast<int16_t>(GetPrivateProfileInt("FilterSettings", "Lowpass", 0, "MORVELO.INI")), -300);
  EXPECT_EQ(Get("System", "WavePath", "C:\\", 190), "C:\\WAVES\\");
  // 190 bytes with the zero: the 200-character value comes back cut to 189.
  EXPECT_EQ(Get("System", "CurFile", "DEFAULT.WAV", 190), longPath.substr(0, 189));
}

TEST_F(ProfileTest, MissingFilesSectionsKeysAndOddValues) {
  EXPECT_EQ(GetPrivateProfileInt("SampleSettings", "Bits", 8, "MORVELO.INI"), 8);
  EXPECT_EQ(Get("System", "CurFile", "DEFAULT.WAV"), "DEFAULT.WAV");
  // A null default counts as an empty string.
  EXPECT_EQ(Get("System", "CurFile", nullptr), "");
  // Four bytes hold three characters and the zero.
  EXPECT_EQ(Get("System", "CurFile", "DEFAULT.WAV", 4), "DEF") << "a default is cut like a value";
  EXPECT_FALSE(std::filesystem::exists(Windows("MORVELO.INI"))) << "reading creates nothing";

  Put(Windows("MORVELO.INI"),
      "[Numbers]\nPlain=12\nSpaced =   34  \nTrailing=56abc\nWords=abc\nEmpty=\nMinus=-2\nHuge=70000\n"
      "Quoted=\"C:\\A B\\\"\nSingle='x'\n");
  struct IntCase {
    const char* key;
    UINT expected;
  };
  // Blanks around a number are skipped and reading stops at the first character that is no digit,
  // so 56abc gives 56. A value without digits gives 0, not the default; an empty value or a
  // missing key gives the default 99. Results wrap to 16 bits: -2 becomes 0xFFFE and 70000 becomes
  // 70000 - 65536 = 4464.
  const IntCase ints[] = {
      {"Plain", 12}, {"Spaced", 34},      {"Trailing", 56}, {"Words", 0}, {"Empty", 99},
      {"Minus", 0xFFFE}, {"Huge", 70000 & 0xFFFF}, {"Missing", 99},
  };
  for (const auto& c : ints) {
    SCOPED_TRACE(c.key);
    // The section is asked for in lower case although the file has [Numbers]: names match whatever
    // their case.
    EXPECT_EQ(GetPrivateProfileInt("numbers", c.key, 99, "MORVELO.INI"), c.expected);
  }
  EXPECT_EQ(GetPrivateProfileInt("NoSection", "Plain", 5, "MORVELO.INI"), 5);
  // One pair of enclosing quotes, double or single, is taken off, and the backslash before the
  // closing quote is an ordinary character.
  EXPECT_EQ(Get("Numbers", "Quoted", ""), "C:\\A B\\");
  EXPECT_EQ(Get("Numbers", "Single", ""), "x");
  EXPECT_EQ(Get("Numbers", "Spaced", ""), "34");
  // The string read differs here from the integer read above, which falls back to its default on
  // an empty value.
  EXPECT_EQ(Get("Numbers", "Empty", "default"), "") << "an empty value is a value";
}

TEST_F(ProfileTest, WritesKeepEveryOtherLineAndTheirOrder) {
  Put(Windows("MORVELO.INI"),
      "; written by hand\n[Version]\nnumber=v1.2\nlanguage=English\n\n[System]\nCurFile=C:\\OLD.WAV\nstray line\n"
      "; note\n\n[Other Program]\nkey=value\n");
  // The key is found despite its case, and the line keeps the spelling already in the file:
  // CurFile, not CURFILE.
  ASSERT_TRUE(WritePrivateProfileString("system", "CURFILE", "C:\\NEW.WAV", "MORVELO.INI"));
  // A new key goes after the last line of its section that is not blank, here the note, so the
  // blank line before the next section stays where it was.
  ASSERT_TRUE(WritePrivateProfileString("System", "NewFile", "UNTITLED.WAV", "MORVELO.INI"));
  // A new section goes to the end after a blank line. Added lines end in a bare \n because this
  // file's lines do; a file made from nothing gets \r\n.
  ASSERT_TRUE(WritePrivateProfileString("Fresh", "Key", "1", "MORVELO.INI"));
  EXPECT_EQ(Text(Windows("MORVELO.INI")),
            "; written by hand\n[Version]\nnumber=v1.2\nlanguage=English\n\n[System]\nCurFile=C:\\NEW.WAV\nstray line\n"
            "; note\nNewFile=UNTITLED.WAV\n\n[Other Program]\nkey=value\n\n[Fresh]\nKey=1\n");

  // A null value deletes one key. A null key, as in the next call, deletes the whole section with
  // its header, its stray line and its comment.
  ASSERT_TRUE(WritePrivateProfileString("Version", "language", nullptr, "MORVELO.INI"));
  ASSERT_TRUE(WritePrivateProfileString("System", nullptr, nullptr, "MORVELO.INI"));
  ASSERT_TRUE(WritePrivateProfileString("Version", "gone", nullptr, "MORVELO.INI")) << "nothing to delete is fine";
  EXPECT_EQ(Text(Windows("MORVELO.INI")),
            "; written by hand\n[Version]\nnumber=v1.2\n\n[Other Program]\nkey=value\n\n[Fresh]\nKey=1\n");
  EXPECT_EQ(Get("Other Program", "KEY", ""), "value");

  // Deleting from a file that does not exist creates none.
  ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, "NONE.INI"));
  EXPECT_FALSE(std::filesystem::exists(Windows("NONE.INI")));
}

TEST_F(ProfileTest, NullNamesListSectionsAndKeys) {
  Put(Windows("LIST.INI"), "[One]\na=1\nB=2\na=3\n[Two]\n[one]\nc=4\n");
  // The whole buffer, so that what follows the list shows too.
  auto list = [&](LPCSTR section, int size) {
    // As in Get, the '#' filling shows which bytes the call left alone; comparing all of them also
    // catches a write past the end of the list.
    std::string buffer(static_cast<size_t>(size), '#');
    const int length = GetPrivateProfileString(section, nullptr, "unused", buffer.data(), size, "LIST.INI");
    return std::make_pair(length, buffer);
  };
  using namespace std::string_literals;
  // Each name has its own zero and one more closes the list. The length leaves out that last zero:
  // 3 + 1 + 3 + 1 = 8, so nine of the twelve bytes are used. The s suffix keeps the zeros inside
  // the literal.
  EXPECT_EQ(list(nullptr, 12), std::make_pair(8, "One\0Two\0\0###"s));
  // The key c stands under the second [one] and is not listed, and the repeated a appears once.
  EXPECT_EQ(list("ONE", 8), std::make_pair(4, "a\0B\0\0###"s)) << "the first section of a name, each key once";
  // Cut short, the list still ends with two zeros.
  EXPECT_EQ(list(nullptr, 6), std::make_pair(4, "One\0\0\0"s));
  EXPECT_EQ(list("Two", 4), std::make_pair(0, "\0\0##"s)) << "an empty section lists nothing";
}

TEST_F(ProfileTest, RefusedWritesLeaveTheFileAsItWas) {
  Put(Windows("MORVELO.INI"), "[System]\nCurFile=C:\\A.WAV\n");
  const std::string before = Text(Windows("MORVELO.INI"));
  // A line break in a value would put lines of the caller's text into the file, here a whole new
  // section, so the write is refused.
  EXPECT_FALSE(WritePrivateProfileString("System", "CurFile", "C:\\A.WAV\r\n[Injected]\r\nx=1", "MORVELO.INI"));
  // An equals sign inside a key would make the line read back as key Cur with the value File=x; a
  // closing bracket inside a section name would end its header early.
  EXPECT_FALSE(WritePrivateProfileString("System", "Cur=File", "x", "MORVELO.INI"));
  EXPECT_FALSE(WritePrivateProfileString("Sys]tem", "CurFile", "x", "MORVELO.INI"));
  EXPECT_FALSE(WritePrivateProfileString(nullptr, "CurFile", "x", "MORVELO.INI"));
  EXPECT_FALSE(WritePrivateProfileString("System", "CurFile", "x", "C:\\NO\\FOLDER\\X.INI"));
  EXPECT_FALSE(WritePrivateProfileString("System", "CurFile", "x", nullptr));
  EXPECT_EQ(Text(Windows("MORVELO.INI")), before);
  // With all three null nothing is asked to change and the call succeeds, unlike the null section
  // with a key above.
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "MORVELO.INI"));
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
  Put(Windows("MORVELO.INI"), "[System]\nCurFile=C:\\A.WAV\n");
  // The inode number tells replacement from rewriting: a file written in place keeps its number,
  // while a new file renamed over the old one brings its own.
  struct stat first {};
  ::stat(Windows("MORVELO.INI").c_str(), &first);
  ASSERT_TRUE(WritePrivateProfileString("System", "CurFile", "C:\\B.WAV", "MORVELO.INI"));
  struct stat second {};
  ::stat(Windows("MORVELO.INI").c_str(), &second);
  EXPECT_NE(first.st_ino, second.st_ino) << "replaced by a new file, not rewritten in place";

  // A child process that may write no more than a few bytes a file: the
  // write fails half way, as on a full disk.
  const std::string before = Text(Windows("MORVELO.INI"));
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // cannot be raised again without privilege.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // Going past the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error, so the library's own clean-up runs. The child leaves
  // through _exit, without the test program's exit handlers.
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // At 4000 characters the new contents are far above the limit of 16 bytes, so the write cannot
    // complete.
    const std::string big(4000, 'x');
    ::_exit(WritePrivateProfileString("System", "Big", big.c_str(), "MORVELO.INI") ? 0 : 3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // This rules out a child killed by a signal, which would have reported nothing.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3) << "the failed write is reported";
  EXPECT_EQ(Text(Windows("MORVELO.INI")), before);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Path("drive_c/WINDOWS")))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"MORVELO.INI", "SYSTEM"}));
}

// Names are compared trimmed both ways: one written with blanks around it
// is found again, by either spelling, and a second write changes its line.
TEST_F(ProfileTest, NamesWithBlanksAroundThemAreFoundAndWrittenOnce) {
  ASSERT_TRUE(WritePrivateProfileString(" System ", " Ratio ", "150", "MORVELO.INI"));
  ASSERT_TRUE(WritePrivateProfileString(" System ", " Ratio ", "200", "MORVELO.INI"));
  ASSERT_TRUE(WritePrivateProfileString("System", "Ratio", "250", "MORVELO.INI"));
  ASSERT_TRUE(WritePrivateProfileString("\tSystem", "Quality\t", "4", "MORVELO.INI"));
  // The header keeps the blanks of the call that made it, and Quality, written once, keeps its
  // tab. Ratio was written again and ends up without blanks. One header and one Ratio line show
  // that each later call found the earlier one.
  EXPECT_EQ(Text(Windows("MORVELO.INI")), "[ System ]\r\nRatio=250\r\nQuality\t=4\r\n");
  EXPECT_EQ(Get(" System ", " Ratio ", "none"), "250");
  EXPECT_EQ(Get("System", "Quality", "none"), "4");
  EXPECT_EQ(GetPrivateProfileInt("System ", "  Ratio", 0, "MORVELO.INI"), 250);
  ASSERT_TRUE(WritePrivateProfileString("System ", " Quality", nullptr, "MORVELO.INI"));
  EXPECT_EQ(Get("System", "Quality", "gone"), "gone");
}

TEST_F(ProfileTest, ATemporaryLeftByAKilledWriteGoesWhenTheNextWriteStarts) {
  Put(Windows("MORVELO.INI"), "[System]\nCurFile=C:\\A.WAV\n");
  // The leftover is named with a dot, the target's name, another dot and six letters or digits.
  // The next name has the same shape but belongs to WIN.INI, so a write to MORVELO.INI must not
  // remove it.
  Put(Windows(".MORVELO.INI.Xy12Zq"), "[System]\nCurFile=C:\\HALF");
  Put(Windows(".WIN.INI.Xy12Zq"), "another file's");
  ASSERT_TRUE(WritePrivateProfileString("System", "CurFile", "C:\\B.WAV", "MORVELO.INI"));
  EXPECT_EQ(morvelo::test::FolderNames(Path("drive_c/WINDOWS")),
            (std::vector<std::string>{".WIN.INI.Xy12Zq", "MORVELO.INI", "SYSTEM"}));
  EXPECT_EQ(Get("System", "CurFile", ""), "C:\\B.WAV");
}

TEST_F(ProfileTest, WinIniAndFilesWithAFolder) {
  // The calls without a file name work on WIN.INI in the Windows directory.
  ASSERT_TRUE(WriteProfileString("windows", "Beep", "yes"));
  EXPECT_EQ(Text(Windows("WIN.INI")), "[windows]\r\nBeep=yes\r\n");
  char buffer[16];
  EXPECT_EQ(GetProfileString("Windows", "beep", "no", buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "yes");
  EXPECT_EQ(GetProfileInt("windows", "Missing", 3), 3);

  std::filesystem::create_directories(Path("drive_c/DATA"));
  // The path finds the folder DATA though it is written in lower case. The new file keeps the case
  // it was given, and the read below finds it again under OWN.INI.
  ASSERT_TRUE(WritePrivateProfileString("A", "B", "C", "C:\\data\\Own.ini"));
  EXPECT_EQ(Text(Path("drive_c/DATA/Own.ini")), "[A]\r\nB=C\r\n");
  EXPECT_EQ(Get("a", "b", "", 16, "C:\\DATA\\OWN.INI"), "C");
}

}  // namespace
