// GetOpenFileName and GetSaveFileName through the test script: the request
// the program's OPENFILENAME makes, what each answer becomes (a file with
// the default extension, a folder or pattern that brings the dialog back, a
// name that is refused), the fields written back, and the failures.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "morvelo/test_support.h"
#include "platform/commdlg.h"
#include "platform/kernel.h"

namespace {

namespace fs = std::filesystem;
using platform::FileDialogRequest;

constexpr char kFilter[] =
    "Wave file (*.WAV)\0*.wav\0"
    "Voice file (*.VOC)\0*.voc\0"
    "Digidesign Soundfile file (*.SND)\0*.snd\0";

// Puts a scripted presenter in place of the dialog. A test queues answers first, then makes the
// call, then reads from Calls() the request made each time the dialog would have come up.
class FileRequestTest : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    script = std::make_shared<platform::ScriptedFileDialogPresenter>();
    // The presenter is shared by the whole process, so the old one is kept and TearDown puts it
    // back for the tests that follow.
    previous = platform::SetFileDialogPresenter(script);
    waves = dir / "drive_c" / "WAVES";
    fs::create_directories(waves / "Takes");
    morvelo::test::WriteFileBytes((waves / "song.wav").string(), {1});
    std::memset(file, 0, sizeof file);
    std::strcpy(file, "SONG.WAV");
    ofn = OPENFILENAME{};
    ofn.lStructSize = sizeof ofn;
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = "C:\\WAVES";
    ofn.lpstrTitle = "Open Sound File";
    ofn.lpstrDefExt = "WAV";
  }
  void TearDown() override {
    platform::SetFileDialogPresenter(previous);
    TempRoot::TearDown();
  }
  std::shared_ptr<platform::ScriptedFileDialogPresenter> script;
  std::shared_ptr<platform::FileDialogPresenter> previous;
  fs::path waves;
  char file[256];
  char title[256] = "";
  OPENFILENAME ofn;
};

TEST_F(FileRequestTest, TheRequestShowsWhatTheProgramAsked) {
  script->QueueCancel();
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is no error";
  EXPECT_STREQ(file, "SONG.WAV") << "a cancel leaves the buffer";
  ASSERT_EQ(script->Calls().size(), 1u);
  const FileDialogRequest& r = script->Calls()[0];
  EXPECT_FALSE(r.save);
  EXPECT_EQ(r.title, "Open Sound File");
  EXPECT_EQ(r.folder, "C:\\WAVES");
  EXPECT_EQ(r.name, "SONG.WAV");
  ASSERT_EQ(r.filters.size(), 3u);
  // This vector counts from 0 while filterIndex counts from 1: filters[1] is the voice type, but
  // filterIndex 1 below means the wave type.
  EXPECT_EQ(r.filters[1], (std::pair<std::string, std::string>{"Voice file (*.VOC)", "*.voc"}));
  EXPECT_EQ(r.filterIndex, 1);
  EXPECT_EQ(r.defaultExtension, "WAV");
}

TEST_F(FileRequestTest, WhereTheDialogStarts) {
  struct Case {
    const char* file;
    const char* initialDir;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"SONG.WAV", "C:\\WAVES", "C:\\WAVES", "SONG.WAV"},
      {"C:\\WAVES\\Takes\\x.wav", nullptr, "C:\\WAVES\\Takes", "x.wav"},
      {"", "C:\\waves", "C:\\WAVES", "*.wav"},  // no name: the type's pattern
      {"a.wav", "C:\\NOWHERE", "C:\\", "a.wav"},  // a folder that is not there: the current one
  };
  // Drives count from 1 for A:, so 3 is C:. The current folder is fixed at the root because the
  // last case falls back to it.
  _chdrive(3);
  _chdir("C:\\");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Drops the requests of the case before, so that Calls()[0] belongs to this one.
    script->Clear();
    std::strcpy(file, c.file);
    ofn.lpstrInitialDir = c.initialDir;
    // No answer is queued and the result is not looked at; only the recorded request matters here.
    GetOpenFileName(&ofn);
    ASSERT_EQ(script->Calls().size(), 1u);
    EXPECT_EQ(script->Calls()[0].folder, c.folder);
    EXPECT_EQ(script->Calls()[0].name, c.name);
  }
  // "C:" alone is the drive's current folder, not its root.
  _chdir("C:\\WAVES\\TAKES");
  script->Clear();
  std::strcpy(file, "SONG.WAV");
  ofn.lpstrInitialDir = "C:";
  GetOpenFileName(&ofn);
  // The folder was set as TAKES and comes back as Takes, the spelling on the host.
  EXPECT_EQ(script->Calls().at(0).folder, "C:\\WAVES\\Takes");
}

TEST_F(FileRequestTest, ANameBecomesAFullPathWithTheDefaultExtension) {
  struct Case {
    const char* typed;
    const char* path;
    const char* title;
  };
  const Case cases[] = {
      {"take", "C:\\WAVES\\take.WAV", "take.WAV"},
      {"song.wav", "C:\\WAVES\\song.wav", "song.wav"},
      {"SONG.WAV", "C:\\WAVES\\song.wav", "song.wav"},  // an existing file in the host's case
      {"take.", "C:\\WAVES\\take", "take"},             // a closing dot: no extension
      {"Takes\\one", "C:\\WAVES\\Takes\\one.WAV", "one.WAV"},
      {"..\\top.voc", "C:\\top.voc", "top.voc"},
      {"\\x\\y.snd", "C:\\x\\y.snd", "y.snd"},         // a folder that does not exist yet is fine
      {"A long take name", "C:\\WAVES\\A long take name.WAV", "A long take name.WAV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    script->Clear();
    // The case before left its full path in the buffer, and that would otherwise be the next
    // proposal.
    std::strcpy(file, "SONG.WAV");
    script->QueueChoice(c.typed);
    ASSERT_TRUE(GetSaveFileName(&ofn));
    EXPECT_STREQ(file, c.path);
    EXPECT_STREQ(title, c.title);
    // The offset counts characters from the start of the path: 9 for "C:\WAVES\take.WAV", where
    // "take.WAV" begins.
    EXPECT_EQ(std::string(file + ofn.nFileOffset), c.title);
    const std::string name = c.title;
    const size_t dot = name.find_last_of('.');
    // Points just past the dot: for "C:\WAVES\take.WAV" it is 9 + 4 + 1 = 14. With no extension,
    // as in "C:\WAVES\take", it is the length, 13, and so points at the closing NUL.
    EXPECT_EQ(ofn.nFileExtension, dot == std::string::npos ? std::strlen(file) : ofn.nFileOffset + dot + 1);
    EXPECT_TRUE(script->Calls().at(0).save);
  }
  // A host path is given back in DOS form.
  script->Clear();
  script->QueueChoice((waves / "host.wav").string());
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file, "C:\\WAVES\\host.wav");
}

// Four answers for one call: the first three each bring the dialog back, and only "last" ends it.
// The request at calls[n] shows the state left by answer n - 1.
TEST_F(FileRequestTest, FoldersPatternsAndBadNamesBringTheDialogBack) {
  script->QueueChoice("Takes");
  // The 2 is the file type chosen along with the name. It stays in force for the later answers and
  // is written back at the end.
  script->QueueChoice("*.voc", 2);
  script->QueueChoice("bad|name");
  script->QueueChoice("last");
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // The folder entered by the first answer outlasts both the pattern and the refused name.
  EXPECT_STREQ(file, "C:\\WAVES\\Takes\\last.WAV");
  const auto& calls = script->Calls();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1].folder, "C:\\WAVES\\Takes") << "a folder is gone into";
  EXPECT_EQ(calls[1].name, "*.wav");
  EXPECT_EQ(calls[2].name, "*.voc") << "a pattern is listed";
  EXPECT_EQ(calls[2].filterIndex, 2);
  EXPECT_EQ(calls[3].name, "bad|name") << "a bad name stays for correcting";
  // Only the bad name puts up a message; going into a folder and listing a pattern are silent.
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("bad|name"), std::string::npos);
  EXPECT_EQ(ofn.nFilterIndex, 2u) << "the file type in use at the end";
}

TEST_F(FileRequestTest, FailuresAndTheirCodes) {
  std::strcpy(file, "SO<NG.WAV");
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_INVALIDFILENAME);
  EXPECT_TRUE(script->Calls().empty()) << "refused before the dialog comes up";
  // The program's retry with an empty name goes through.
  file[0] = 0;
  script->QueueChoice("fine");
  EXPECT_TRUE(GetOpenFileName(&ofn));
  // A call that succeeds clears the code left by the failure before it.
  EXPECT_EQ(CommDlgExtendedError(), 0u);

  char small[8] = "x";
  ofn.lpstrFile = small;
  ofn.nMaxFile = sizeof small;
  script->QueueChoice("long name");
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // When the buffer is too small its first two bytes receive the size needed, low byte first.
  // "C:\WAVES\long name.WAV" has 22 characters, so with the NUL it is 23: bytes 23 and 0. The
  // casts keep a byte above 127 from turning negative.
  const int needed = static_cast<unsigned char>(small[0]) | (static_cast<unsigned char>(small[1]) << 8);
  EXPECT_EQ(needed, static_cast<int>(std::strlen("C:\\WAVES\\long name.WAV") + 1));

  OPENFILENAME wrong = ofn;
  // Any size other than that of the real structure will do here; the call has to fail on it with
  // its own code.
  wrong.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&wrong));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

TEST_F(FileRequestTest, TheCurrentFolderFollowsTheChoiceUnlessAsked) {
  _chdrive(3);
  _chdir("C:\\");
  script->QueueChoice("Takes\\a");
  ASSERT_TRUE(GetOpenFileName(&ofn));
  char here[MAX_PATH];
  EXPECT_STREQ(_getcwd(here, sizeof here), "C:\\WAVES\\Takes");
  // The first call left the current folder in Takes. Starting from the root again lets a change
  // made by the second call show.
  _chdir("C:\\");
  ofn.Flags = OFN_NOCHANGEDIR;
  script->QueueChoice("Takes\\b");
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(_getcwd(here, sizeof here), "C:\\");
}

TEST_F(FileRequestTest, OverwriteAndExistenceChecksWhenTheFlagsAskForThem) {
  ofn.Flags = OFN_OVERWRITEPROMPT;
  // Answers the overwrite question for "song", which gets the default extension and then matches
  // the existing song.wav whatever the case. The No brings the dialog back, and "other" goes
  // through without a question.
  boxes->QueueAnswer(IDNO);
  script->QueueChoice("song");
  script->QueueChoice("other");
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_STREQ(file, "C:\\WAVES\\other.WAV");
  ASSERT_EQ(Boxes().size(), 1u);
  // The mask leaves only the kind of buttons, so the icon is not fixed by this test.
  EXPECT_EQ(Boxes()[0].type & MB_TYPEMASK, MB_YESNO);

  ofn.Flags = OFN_FILEMUSTEXIST;
  script->QueueChoice("missing");
  script->QueueChoice("song");
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file, "C:\\WAVES\\song.wav");
  // Boxes() keeps adding up within a test: one for the overwrite question, one for the missing
  // file. The last part expects it to stay at 2.
  EXPECT_EQ(Boxes().size(), 2u);
  // Without flags neither check is made.
  ofn.Flags = 0;
  script->QueueChoice("missing");
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST(FileTitleTest, TheNamePartOfAPath) {
  char t[16];
  EXPECT_EQ(GetFileTitle("C:\\WAVES\\SONG.WAV", t, sizeof t), 0);
  EXPECT_STREQ(t, "SONG.WAV");
  // Too small a buffer gives a positive result, the size to allocate: 8 characters and the NUL. A
  // path with no valid name gives a negative one instead.
  EXPECT_EQ(GetFileTitle("C:\\WAVES\\SONG.WAV", t, 4), 9) << "the size needed";
  EXPECT_EQ(GetFileTitle("C:\\WAVES\\", t, sizeof t), -1);
  EXPECT_EQ(GetFileTitle("A<B", t, sizeof t), -1);
}

}  // namespace
