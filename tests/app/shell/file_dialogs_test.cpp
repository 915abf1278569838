#include <string>

#include "morvelo/test_support.h"
#include "platform/kernel.h"
#include "shell/file_dialogs.h"

namespace morvelo::test {
namespace {

struct ProposalCase {
  const char* name;
  const char* path;
  const char* initialDir;  // null: the current working directory
  const char* proposed;
};
void PrintTo(const ProposalCase& c, std::ostream* out) { *out << c.name; }

class FileProposalFromPath : public ::testing::TestWithParam<ProposalCase> {};

TEST_P(FileProposalFromPath, GivesTheFolderToOpenInAndTheName) {
  const ProposalCase& c = GetParam();
  FileProposal proposal;
  ProposeFromPath(c.path, &proposal);
  char cwd[MAX_PATH];
  ASSERT_NE(_getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(proposal.initialDir, c.initialDir ? c.initialDir : cwd);
  EXPECT_STREQ(proposal.name, c.proposed);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, FileProposalFromPath,
    ::testing::Values(
        ProposalCase{"FolderAndName", "C:\\WAVES\\SONG.WAV", "C:\\WAVES", "SONG.WAV"},
        ProposalCase{"NoDriveUsesTheWorkingFolder", "DEFAULT.WAV", nullptr, "DEFAULT.WAV"},
        ProposalCase{"NoDriveIgnoresTheFolderPart", "WAVES\\SONG.WAV", nullptr, "SONG.WAV"},
        ProposalCase{"RootOfADriveIsTheDriveAlone", "C:\\SONG.WAV", "C:", "SONG.WAV"},
        ProposalCase{"DriveWithoutFolder", "C:SONG.WAV", "C:", "SONG.WAV"},
        ProposalCase{"EmptyPath", "", nullptr, "untitled.dat"},
        // Host names are longer than 8.3: kept whole, never cut.
        ProposalCase{"LongNamesKeptWhole", "H:\\Music\\Lessons from the summer\\Take five (slow).wav",
                     "H:\\Music\\Lessons from the summer", "Take five (slow).wav"},
        ProposalCase{"DeepFolderKeptWhole",
                     "C:\\a-first-folder-with-a-long-name\\and-a-second-one-just-as-long\\third\\x.wav",
                     "C:\\a-first-folder-with-a-long-name\\and-a-second-one-just-as-long\\third", "x.wav"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace morvelo::test
