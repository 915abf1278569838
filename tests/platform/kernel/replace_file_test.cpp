// Replacing a user's file: complete or not at all, the old file readable
// until the rename, permissions and links kept, and the temporaries of a
// killed writer cleared by the next write.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "morvelo/test_support.h"
#include "platform/kernel.h"
#include "platform/replace_file.h"

namespace {

using morvelo::test::FolderNames;
using morvelo::test::ReadFileBytes;
using morvelo::test::RunWithFileSizeLimit;
using morvelo::test::WriteFileBytes;

// These tests check that new contents are built in a temporary beside the target and take its name
// only at a commit. They reach that code by three ways: ReplaceFileContents in one call, a
// FileReplacement object step by step, and file handles from CreateReplacement, where _lclose
// commits and AbandonReplacement drops. Every test starts from out/KEEP.WAV with known contents.
// Inode numbers show whether a file was replaced, and folder listings show whether a temporary
// stayed behind.
class ReplaceFileTest : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    std::filesystem::create_directories(Path("out"));
    Put(Path("out/KEEP.WAV"), "the old contents");
  }
  static void Put(const std::string& path, const std::string& text) { WriteFileBytes(path, {text.begin(), text.end()}); }
  static std::string Text(const std::string& path) {
    const auto bytes = ReadFileBytes(path);
    return {bytes.begin(), bytes.end()};
  }
  static ino_t Inode(const std::string& path) {
    // The zeroed struct makes a failed stat give 0 instead of a leftover value.
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_ino;
  }
};

TEST_F(ReplaceFileTest, ACommittedReplacementIsANewFileWithTheOldPermissions) {
  ::chmod(Path("out/KEEP.WAV").c_str(), 0640);
  const ino_t before = Inode(Path("out/KEEP.WAV"));
  const std::string text = "new";
  ASSERT_TRUE(platform::ReplaceFileContents(Path("out/KEEP.WAV"), text));
  EXPECT_EQ(Text(Path("out/KEEP.WAV")), "new");
  EXPECT_NE(Inode(Path("out/KEEP.WAV")), before);
  struct stat info {};
  ::stat(Path("out/KEEP.WAV").c_str(), &info);
  // The mask drops the file type bits and keeps the permissions. 0640 is not what a new file
  // commonly gets, so it must have been carried over from the old one.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(FolderNames(Path("out")), std::vector<std::string>{"KEEP.WAV"});

  // The target need not exist beforehand.
  ASSERT_TRUE(platform::ReplaceFileContents(Path("out/NEW.WAV"), text));
  EXPECT_EQ(Text(Path("out/NEW.WAV")), "new");
}

TEST_F(ReplaceFileTest, AbandonedOrFailedReplacementsKeepTheOldFileAndLeaveNothing) {
  {
    platform::FileReplacement replacement(Path("out/KEEP.WAV"));
    ASSERT_TRUE(replacement.IsOpen());
    ASSERT_TRUE(replacement.Write(std::string_view("half")));
    EXPECT_EQ(Text(Path("out/KEEP.WAV")), "the old contents");
  }  // gone without a commit
  {
    platform::FileReplacement replacement(Path("out/KEEP.WAV"));
    ASSERT_TRUE(replacement.Write(std::string_view("spoilt")));
    // A failure mark sticks: the commit is refused although the write before it succeeded.
    replacement.MarkFailed();
    EXPECT_FALSE(replacement.Commit());
  }
  // The temporary needs the target's folder, so a missing folder shows at opening, before anything
  // is written.
  EXPECT_FALSE(platform::FileReplacement(Path("nowhere/X.WAV")).IsOpen());
  EXPECT_EQ(Text(Path("out/KEEP.WAV")), "the old contents");
  EXPECT_EQ(FolderNames(Path("out")), std::vector<std::string>{"KEEP.WAV"});

  // The disk fills half way through the programs' own write calls.
  const std::string target = Path("out/KEEP.WAV");
  // The status tells where the run ended: 1 if no replacement was opened, 2 if all 4096 bytes were
  // reported written despite the limit of 64, 4 if the close hid the failure. Only 3 is right: a
  // short write, then an error from _lclose.
  const int status = RunWithFileSizeLimit(64, [&] {
    const HFILE file = platform::CreateReplacement(target.c_str());
    if (file == HFILE_ERROR) return 1;
    const std::string big(4096, 'x');
    if (_lwrite(file, big.data(), static_cast<UINT>(big.size())) == big.size()) return 2;
    return _lclose(file) == HFILE_ERROR ? 3 : 4;
  });
  EXPECT_EQ(status, 3) << "the failed write spoils the replacement and _lclose says so";
  EXPECT_EQ(Text(target), "the old contents");
  EXPECT_EQ(FolderNames(Path("out")), std::vector<std::string>{"KEEP.WAV"});

  const HFILE file = platform::CreateReplacement(target.c_str());
  ASSERT_NE(file, HFILE_ERROR);
  EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
  // This ends the handle in place of _lclose, which would have committed the three bytes.
  EXPECT_EQ(platform::AbandonReplacement(file), 0);
  EXPECT_EQ(Text(target), "the old contents");
  EXPECT_EQ(FolderNames(Path("out")), std::vector<std::string>{"KEEP.WAV"});
}

TEST_F(ReplaceFileTest, TheFileBeingReplacedStaysReadableUntilTheRename) {
  // The input is opened before the replacement starts and stays open past the commit, as when a
  // program edits a file onto itself.
  const HFILE input = _lopen(Path("out/KEEP.WAV").c_str(), OF_READ);
  ASSERT_NE(input, HFILE_ERROR);
  const HFILE out = platform::CreateReplacement(Path("out/KEEP.WAV").c_str());
  ASSERT_NE(out, HFILE_ERROR);
  char buffer[64] = {};
  const UINT got = _lread(input, buffer, sizeof buffer);
  ASSERT_EQ(got, 16u);
  for (UINT i = 0; i < got; ++i) buffer[i] = static_cast<char>(std::toupper(buffer[i]));
  EXPECT_EQ(_lwrite(out, buffer, got), got);
  // The handle reads as well as writes, so a caller can go back over its new contents before they
  // are committed.
  EXPECT_EQ(_llseek(out, 0, 0), 0);
  char back[4] = {};
  EXPECT_EQ(_lread(out, back, 3), 3u) << "the new contents read back before the close";
  EXPECT_EQ(std::string(back), "THE");
  EXPECT_EQ(_lclose(out), 0);
  EXPECT_EQ(Text(Path("out/KEEP.WAV")), "THE OLD CONTENTS");
  // Offset 4 is where "old" starts in "the old contents". The name now leads to the upper-case
  // file, but the open handle still holds the old one, whose data lasts until the handle is
  // closed.
  EXPECT_EQ(_llseek(input, 4, 0), 4);
  char old[4] = {};
  EXPECT_EQ(_lread(input, old, 3), 3u) << "an open input still reads what it opened";
  EXPECT_EQ(std::string(old), "old");
  _lclose(input);
}

TEST_F(ReplaceFileTest, AnAdoptedFileBecomesTheContentsWithoutACopy) {
  Put(Path("out/made"), "made elsewhere");
  const ino_t made = Inode(Path("out/made"));
  {
    platform::FileReplacement replacement(Path("out/KEEP.WAV"));
    ASSERT_TRUE(replacement.Write(std::string_view("dropped")));
    // Adopting discards what was written so far and takes the made file over by moving it, so its
    // old name is gone at once. Later writes go on after its last byte.
    ASSERT_TRUE(replacement.Adopt(Path("out/made")));
    EXPECT_FALSE(std::filesystem::exists(Path("out/made")));
    EXPECT_EQ(Text(Path("out/KEEP.WAV")), "the old contents") << "nothing replaced before the commit";
    ASSERT_TRUE(replacement.Write(std::string_view(", then more")));
    ASSERT_TRUE(replacement.Commit());
  }
  EXPECT_EQ(Text(Path("out/KEEP.WAV")), "made elsewhere, then more");
  // The same inode under the target's name shows that the file itself was moved and its bytes were
  // not copied.
  EXPECT_EQ(Inode(Path("out/KEEP.WAV")), made);
  EXPECT_EQ(FolderNames(Path("out")), std::vector<std::string>{"KEEP.WAV"});

  // Abandoned after the adoption, the adopted file goes and the target stays.
  Put(Path("out/made"), "also made");
  {
    platform::FileReplacement replacement(Path("out/KEEP.WAV"));
    // After a successful Adopt the replacement owns the file: leaving this scope without a commit
    // deletes it, and the caller cannot get it back.
    ASSERT_TRUE(replacement.Adopt(Path("out/made")));
  }
  EXPECT_EQ(Text(Path("out/KEEP.WAV")), "made elsewhere, then more");
  EXPECT_EQ(FolderNames(Path("out")), std::vector<std::string>{"KEEP.WAV"});

  // A file that is not there, or a replacement already failed, takes nothing.
  platform::FileReplacement replacement(Path("out/KEEP.WAV"));
  // A failed adoption sets the error but does not spoil the replacement, which still takes writes.
  EXPECT_FALSE(replacement.Adopt(Path("out/missing")));
  EXPECT_NE(replacement.Error(), 0);
  ASSERT_TRUE(replacement.Write(std::string_view("still open")));
  Put(Path("out/made"), "kept");
  replacement.MarkFailed();
  // Once marked failed, the replacement refuses the file and leaves it with the caller under its
  // own name.
  EXPECT_FALSE(replacement.Adopt(Path("out/made")));
  EXPECT_EQ(Text(Path("out/made")), "kept");
}

TEST_F(ReplaceFileTest, ALinkIsFollowedAndKept) {
  std::filesystem::create_symlink(Path("out/KEEP.WAV"), Path("LINK.WAV"));
  // The rename has to land on the file the link points to; done on the link's own name, it would
  // put a plain file in the link's place.
  ASSERT_TRUE(platform::ReplaceFileContents(Path("LINK.WAV"), std::string_view("through the link")));
  EXPECT_TRUE(std::filesystem::is_symlink(Path("LINK.WAV")));
  EXPECT_EQ(Text(Path("out/KEEP.WAV")), "through the link");
}

TEST_F(ReplaceFileTest, TemporariesOfAWriterThatDiedGoWhenTheNextWriteStarts) {
  // A killed writer's temporary, one of a live writer, and files only alike.
  Put(Path("out/.KEEP.WAV.a1B2c3"), "left by a killed write");
  platform::FileReplacement live(Path("out/KEEP.WAV"));
  ASSERT_TRUE(live.IsOpen());
  const std::string liveName = std::filesystem::path(live.TemporaryPath()).filename().string();
  // Each name misses the temporary's pattern in one way: three characters at the end, five
  // characters, a dash among the six, another target's name, no leading dot.
  for (const char* other : {".KEEP.WAV.bak", ".KEEP.WAV.a1B2c", ".KEEP.WAV.a1-2c3", ".OTHER.WAV.a1B2c3", "KEEP.WAV.a1B2c3"})
    Put(Path(std::string("out/") + other), "not ours");

  ASSERT_TRUE(platform::ReplaceFileContents(Path("out/KEEP.WAV"), std::string_view("next")));
  const auto names = FolderNames(Path("out"));
  EXPECT_EQ(std::count(names.begin(), names.end(), ".KEEP.WAV.a1B2c3"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), liveName), 1) << "a live writer's temporary stays";
  // Seven are KEEP.WAV, the live temporary and the five lookalikes.
  EXPECT_EQ(names.size(), 7u);
  live.Abandon();
  EXPECT_EQ(Text(Path("out/KEEP.WAV")), "next");
}

}  // namespace
