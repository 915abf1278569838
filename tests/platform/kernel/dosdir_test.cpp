// Drives and directories: the Windows directories, the current drive and
// the current directory of each drive, directory creation, the DOS search
// (also of directories), file times, and host paths in DOS form.
#include <sys/time.h>

#include <cstring>
#include <ctime>
#include <filesystem>

#include "morvelo/test_support.h"
#include "platform/kernel.h"

namespace {

namespace fs = std::filesystem;

// Saves the process's working folder before each test and puts it back afterwards. That folder
// belongs to the whole process, so a test that moved it would otherwise change where later tests
// start. TearDown undoes the steps in the reverse order of SetUp.
class DosDirTest : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    workingFolder_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(workingFolder_);
    TempRoot::TearDown();
  }
  // The name is relative to the test's root. Missing parent folders are made first, because
  // writing a file does not create them. The default text makes a file of three bytes.
  void Touch(const std::string& name, const std::string& text = "abc") {
    fs::create_directories(fs::path(Path(name)).parent_path());
    morvelo::test::WriteFileBytes(Path(name), {text.begin(), text.end()});
  }
  // Drive 0 means the current drive; otherwise 1 is A:, so 3 is C: and 5 is E:. A failed call
  // becomes the text "(null)", because building a std::string from a null pointer is undefined.
  static std::string Cwd(int drive = 0) {
    char buffer[MAX_PATH];
    return _getdcwd(drive, buffer, sizeof buffer) ? buffer : "(null)";
  }

 private:
  fs::path workingFolder_;
};

TEST_F(DosDirTest, WindowsDirectoriesAndTheirBufferSizes) {
  char buffer[64];
  // The length returned leaves out the closing zero: "C:\WINDOWS" is 3 + 7 = 10 characters, and
  // "\SYSTEM" adds 7 more to make 17.
  EXPECT_EQ(GetWindowsDirectory(buffer, sizeof buffer), 10);
  EXPECT_STREQ(buffer, "C:\\WINDOWS");
  EXPECT_EQ(GetSystemDirectory(buffer, sizeof buffer), 17);
  EXPECT_STREQ(buffer, "C:\\WINDOWS\\SYSTEM");
  std::strcpy(buffer, "untouched");
  // Ten bytes is the boundary case: room for the ten characters but not for the zero. The caller
  // sees the failure because the result, 11, is larger than the size it passed.
  EXPECT_EQ(GetWindowsDirectory(buffer, 10), 11) << "too small: the size needed, with the zero";
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(platform::ResolvePath("C:\\WINDOWS\\SYSTEM"), Path("drive_c/WINDOWS/SYSTEM"));
}

TEST_F(DosDirTest, DriveTypesOfTheDriveMap) {
  // Drives count from 0 for A: here, so C: is 2 and Z: is 25. The _chdrive and _getdcwd calls
  // below count from 1 instead, where C: is 3.
  EXPECT_EQ(GetDriveType(2), DRIVE_FIXED);   // C:
  EXPECT_EQ(GetDriveType(25), DRIVE_FIXED);  // Z:, the host's root
  EXPECT_EQ(GetDriveType(3), DRIVE_REMOTE);  // D:, the CD
  // 6 is G:, which has no folder. The next two values lie just outside the range 0 to 25 and must
  // give the same answer as an unmapped drive.
  EXPECT_EQ(GetDriveType(6), 0u);
  EXPECT_EQ(GetDriveType(-1), 0u);
  EXPECT_EQ(GetDriveType(26), 0u);
}

TEST_F(DosDirTest, EachDriveKeepsItsCurrentDirectory) {
  // The host folders have mixed case while the calls below use other spellings, so the results
  // show whether a name came from the host or from the caller.
  fs::create_directories(Path("drive_c/Waves/Live"));
  fs::create_directories(Path("e/Sub"));
  platform::SetDriveFolder('E', Path("e"));

  ASSERT_EQ(_chdrive(3), 0);
  ASSERT_EQ(_chdir("C:\\WAVES"), 0);
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_EQ(Cwd(), "C:\\Waves") << "the host's spelling";
  ASSERT_EQ(_chdir("live"), 0) << "relative to the current directory";
  EXPECT_EQ(Cwd(), "C:\\Waves\\Live");
  ASSERT_EQ(_chdir(".."), 0);

  // Relative file names now land in the current directory.
  const HFILE file = _lcreat("SONG.WAV", 0);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_TRUE(fs::exists(Path("drive_c/Waves/SONG.WAV")));

  // Another drive's directory changes without changing drives.
  ASSERT_EQ(_chdir("E:\\SUB"), 0);
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_EQ(Cwd(), "C:\\Waves");
  EXPECT_EQ(Cwd(5), "E:\\Sub");

  ASSERT_EQ(_chdrive(5), 0);
  EXPECT_EQ(_getdrive(), 5);
  EXPECT_EQ(Cwd(), "E:\\Sub");
  EXPECT_EQ(Cwd(3), "C:\\Waves") << "remembered while away";
  EXPECT_EQ(platform::FullDosPath("rel"), "E:\\Sub\\rel");
  EXPECT_EQ(platform::FullDosPath("\\A"), "E:\\A");
  EXPECT_EQ(platform::FullDosPath("C:"), "C:\\Waves\\");
  EXPECT_EQ(platform::FullDosPath("c:song.wav"), "C:\\Waves\\song.wav");
  ASSERT_EQ(_chdir("\\"), 0) << "the root of the current drive, not of C:";
  EXPECT_EQ(Cwd(), "E:\\");
  ASSERT_EQ(_chdrive(3), 0);
  EXPECT_EQ(Cwd(), "C:\\Waves");

  // From here on each call is meant to fail, and the last check of the test confirms that C: still
  // has the directory it had before them.
  EXPECT_EQ(_chdrive(7), -1) << "G: is not mapped";
  EXPECT_EQ(Cwd(7), "(null)");
  EXPECT_EQ(_chdir("C:\\NOWHERE"), -1);
  EXPECT_EQ(_chdir("C:\\Waves\\SONG.WAV"), -1) << "a file is not a directory";
  // "C:\Waves" needs 8 characters and a zero, so four bytes are too few. The call must return null
  // rather than a shortened path.
  char small[4];
  EXPECT_EQ(_getcwd(small, sizeof small), nullptr);
  EXPECT_EQ(Cwd(), "C:\\Waves");
}

TEST_F(DosDirTest, DirectoriesAreMadeOneLevelAtATime) {
  EXPECT_EQ(_mkdir("C:\\MORVELO"), 0);
  EXPECT_TRUE(fs::is_directory(Path("drive_c/MORVELO")));
  EXPECT_EQ(_mkdir("C:\\morvelo"), -1) << "exists, in any case";
  EXPECT_EQ(_mkdir("C:\\A\\B"), -1) << "the parent is missing";
  // The failed call must not leave the first level behind: A is not made on the way to B.
  EXPECT_FALSE(fs::exists(Path("drive_c/A")));
  EXPECT_EQ(_mkdir("C:\\MORVELO\\WAVEDATA"), 0);
  EXPECT_EQ(_rmdir("C:\\MORVELO"), -1) << "not empty";
  // The inner directory has to go first, since the outer one was refused only for having it
  // inside.
  EXPECT_EQ(_rmdir("C:\\MORVELO\\WAVEDATA"), 0);
  EXPECT_EQ(_mkdir("Q:\\X"), -1);
}

TEST_F(DosDirTest, SearchesFindFilesAndDirectoriesInNameOrder) {
  Touch("drive_c/DIR/SONG.WAV");
  Touch("drive_c/DIR/Take Two long name.wav");
  Touch("drive_c/DIR/readme");
  Touch("drive_c/DIR/.hidden");
  fs::create_directories(Path("drive_c/DIR/SUB"));
  // Runs one search to its end. The record filled by the first call also carries the search on to
  // each next call, so the same one is passed throughout. Any error ends the loop, which makes a
  // failed search look like an empty one; the error codes are therefore checked separately below.
  auto search = [](const char* pattern, unsigned attributes) {
    std::vector<std::string> names;
    _find_t found;
    for (unsigned error = _dos_findfirst(pattern, attributes, &found); error == 0; error = _dos_findnext(&found))
      names.push_back(found.name);
    return names;
  };
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    unsigned attributes;
    Names expected;
  };
  // Names sort by byte value, so capitals come before small letters and "readme" is last. The
  // pattern *.* also takes names without a dot, and README.* finds "readme". Directories and dot
  // files appear only when their attribute is asked for, and then in addition to plain files. The
  // root of a drive lists no "." or "..".
  const Case cases[] = {
      {"C:\\DIR\\*.WAV", _A_NORMAL, {"SONG.WAV", "Take Two long name.wav"}},
      {"C:\\dir\\*.*", _A_NORMAL, {"SONG.WAV", "Take Two long name.wav", "readme"}},
      {"C:\\DIR\\*.*", _A_SUBDIR, {".", "..", "SONG.WAV", "SUB", "Take Two long name.wav", "readme"}},
      {"C:\\DIR\\*", _A_SUBDIR | _A_HIDDEN, {".", "..", ".hidden", "SONG.WAV", "SUB", "Take Two long name.wav", "readme"}},
      {"C:\\DIR\\README.*", _A_NORMAL, {"readme"}},
      {"C:\\DIR\\?ONG.WAV", _A_NORMAL, {"SONG.WAV"}},
      {"C:\\DIR\\SUB", _A_SUBDIR, {"SUB"}},
      {"C:\\DIR\\SUB", _A_NORMAL, {}},
      {"C:\\*.*", _A_SUBDIR, {"DIR", "WINDOWS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(search(c.pattern, c.attributes), c.expected);
  }

  _find_t found;
  EXPECT_EQ(_dos_findfirst("C:\\DIR\\SUB", _A_SUBDIR, &found), 0u);
  EXPECT_EQ(static_cast<unsigned>(found.attrib), _A_SUBDIR);
  EXPECT_EQ(_dos_findnext(&found), DOSERR_NO_MORE_FILES);
  // The codes tell two failures apart: 2 when the folder exists but nothing matches, 3 when the
  // folder or the drive itself is missing. Running out after a match is a third code, checked
  // above.
  EXPECT_EQ(_dos_findfirst("C:\\DIR\\*.VOC", _A_NORMAL, &found), 2u);
  EXPECT_EQ(_dos_findfirst("C:\\NODIR\\*.*", _A_NORMAL, &found), 3u);
  EXPECT_EQ(_dos_findfirst("Q:\\*.*", _A_NORMAL, &found), 3u);
}

TEST_F(DosDirTest, FileTimesAndSizesInTheirDosWidths) {
  Touch("drive_c/DIR/SONG.WAV", "12345");
  std::tm local{};
  // std::tm counts months from 0, so 1 is February. A tm_isdst of -1 lets mktime work out daylight
  // saving, which keeps the local hour at 4 in any time zone.
  local.tm_year = 2001 - 1900, local.tm_mon = 1, local.tm_mday = 3;
  local.tm_hour = 4, local.tm_min = 5, local.tm_sec = 6, local.tm_isdst = -1;
  const time_t when = std::mktime(&local);
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimes(Path("drive_c/DIR/SONG.WAV").c_str(), times), 0);

  _find_t found;
  ASSERT_EQ(_dos_findfirst("C:\\DIR\\SONG.WAV", _A_NORMAL, &found), 0u);
  EXPECT_EQ(found.size, 5);
  // The date packs years since 1980, the month and the day: 2001 gives 21, so the value is 10752 +
  // 64 + 3 = 10819.
  EXPECT_EQ(found.wr_date, (21 << 9) | (2 << 5) | 3);
  // Seconds are stored in units of two to fit five bits, so 6 becomes 3 and the value is 8192 +
  // 160 + 3 = 8355. An odd second could not be compared exactly.
  EXPECT_EQ(found.wr_time, (4 << 11) | (5 << 5) | 3);

  struct _stat info {};
  ASSERT_EQ(_stat("C:\\dir\\song.wav", &info), 0);
  EXPECT_EQ(info.st_size, 5);
  EXPECT_EQ(info.st_mtime, static_cast<LONG>(when));
  EXPECT_TRUE(info.st_mode & _S_IFREG);
  EXPECT_EQ(info.st_dev, 2);  // C:
  ASSERT_EQ(_stat("C:\\DIR", &info), 0);
  EXPECT_TRUE(info.st_mode & _S_IFDIR);
  EXPECT_EQ(_stat("C:\\DIR\\NONE.WAV", &info), -1);
}

TEST_F(DosDirTest, HostPathsInDosFormTakeTheMostSpecificDrive) {
  fs::create_directories(Path("drive_c/DEEP/er"));
  // E: now lies inside the folder of C:, so er/x.wav can be reached through C:, E: and Z:. The
  // deepest folder must win, giving E:\er\x.wav and not C:\DEEP\er\x.wav. The file x.wav is never
  // created, so the conversion works on the path alone.
  platform::SetDriveFolder('E', Path("drive_c/DEEP"));
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  struct Case {
    std::string host;
    std::optional<std::string> dos;
  };
  const Case cases[] = {
      {Path("drive_c/WINDOWS/WIN.INI"), "C:\\WINDOWS\\WIN.INI"},
      {Path("drive_c"), "C:\\"},
      {Path("drive_c/DEEP/er/x.wav"), "E:\\er\\x.wav"},
      {"/", "Z:\\"},
      {"/usr/share", "Z:\\usr\\share"},
      {home + "/Music/a.wav", "H:\\Music\\a.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(platform::DosPathFromHost(c.host), c.dos);
  }
  // An empty folder unmaps the drive. Z: stood for the host's root and so covered every absolute
  // path; without it /usr/share has no DOS form.
  platform::SetDriveFolder('Z', "");
  EXPECT_EQ(platform::DosPathFromHost("/usr/share"), std::nullopt) << "no drive holds it";
}

// Host names are UTF-8, the program's are Windows-1252: "café" is listed
// with its one byte, a name without a Windows-1252 form with '_' for what
// cannot be shown, and both open by the name listed; a new name is
// created in UTF-8.
TEST_F(DosDirTest, HostNamesCrossIntoWindows1252AndBack) {
  const std::string cafe = "caf\xC3\xA9.wav";                       // café.wav
  const std::string cyrillic = "\xD0\x9F\xD1\x80\xD0\xB8.wav";      // При.wav
  const std::string euro = "\xE2\x82\xAC.wav";                      // €.wav
  // Each file holds its own UTF-8 name, so reading it back shows which of the three was opened.
  for (const std::string& name : {cafe, cyrillic, euro}) Touch("drive_c/DIR/" + name, name);
  std::vector<std::string> listed;
  _find_t found;
  for (unsigned error = _dos_findfirst("C:\\DIR\\*.WAV", _A_NORMAL, &found); error == 0; error = _dos_findnext(&found))
    listed.push_back(found.name);
  // The order follows the listed bytes, not the host's: '_' is 0x5F, 'c' is 0x63 and the euro sign
  // is 0x80. The three Cyrillic letters take two bytes each in UTF-8 but give one '_' per letter.
  EXPECT_EQ(listed, (std::vector<std::string>{"___.wav", "caf\xE9.wav", "\x80.wav"}));

  // A failed open is returned as text, so a mismatch in a comparison says what went wrong.
  auto contents = [](const char* path) {
    const HFILE file = _lopen(path, OF_READ);
    if (file == HFILE_ERROR) return std::string("(cannot open)");
    char text[64] = "";
    const UINT n = _lread(file, text, sizeof text);
    _lclose(file);
    return std::string(text, n == HFILE_ERROR ? 0 : n);
  };
  struct Case {
    const char* dos;
    std::string host;
  };
  const Case cases[] = {
      {"C:\\DIR\\caf\xE9.wav", cafe},
      {"C:\\DIR\\CAF\xC9.WAV", cafe},  // the upper case of é too
      {"C:\\DIR\\___.wav", cyrillic},
      {"c:\\dir\\\x80.WAV", euro},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(platform::ResolvePath(c.dos), Path("drive_c/DIR/" + c.host));
    EXPECT_EQ(contents(c.dos), c.host);
  }
  EXPECT_EQ(platform::DosPathFromHost(Path("drive_c/DIR/" + cafe)), "C:\\DIR\\caf\xE9.wav");
  // The placeholder name is the same one the search lists, so a path converted this way can be
  // opened again.
  EXPECT_EQ(platform::DosPathFromHost(Path("drive_c/DIR/" + cyrillic)), "C:\\DIR\\___.wav");

  // Created under its UTF-8 name, and found again by the program's.
  const HFILE made = _lcreat("C:\\DIR\\na\xEFve.wav", 0);
  ASSERT_NE(made, HFILE_ERROR);
  _lwrite(made, "new", 3);
  _lclose(made);
  EXPECT_TRUE(fs::exists(Path("drive_c/DIR/na\xC3\xAFve.wav")));
  // 0xCF is the capital of 0xEF in Windows-1252, so case is ignored beyond the ASCII letters here
  // too.
  EXPECT_EQ(contents("C:\\DIR\\NA\xCFVE.WAV"), "new");
  // A host path typed in Windows-1252 reaches the same file.
  EXPECT_EQ(platform::ResolvePath((Path("drive_c/DIR/caf") + "\xE9.wav").c_str()), Path("drive_c/DIR/" + cafe));
  // A host program's UTF-8 path stands as it is, for a file that is there and
  // for one still to be made (the command-line tool's output).
  EXPECT_EQ(platform::ResolvePath(Path("drive_c/DIR/" + cafe).c_str()), Path("drive_c/DIR/" + cafe));
  // Read as Windows-1252, the bytes C3 B6 would be two characters and would be encoded a second
  // time. The path must come back byte for byte even though no such file exists to match against.
  EXPECT_EQ(platform::ResolvePath(Path("drive_c/DIR/Bj\xC3\xB6rk.wav").c_str()), Path("drive_c/DIR/Bj\xC3\xB6rk.wav"));
  EXPECT_EQ(platform::ResolvePath(Path("drive_c/DIR/" + cyrillic).c_str()), Path("drive_c/DIR/" + cyrillic));
}

}  // namespace
