// Atoms, the execute strings, the quoting of desktop entries, and the
// program-group service in a conversation: positive and negative
// acknowledgements, entries that pass desktop-file-validate, and a group
// deleted with every file it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "morvelo/gui_harness.h"
#include "platform/dde.h"
#include "platform/kernel.h"

namespace {

namespace fs = std::filesystem;
using platform::dde::GroupCommand;

TEST(GlobalAtoms, CountUsesAndIgnoreCase) {
  const ATOM a = GlobalAddAtom("PROGMAN");
  // Atoms made from strings start at 0xC000; the values below are left to integer atoms such as 42
  // further down.
  ASSERT_GE(a, 0xC000);
  // The same atom with a second use counted, which is why two deletes are needed before it is
  // gone.
  EXPECT_EQ(GlobalAddAtom("progman"), a);
  EXPECT_EQ(GlobalFindAtom("ProgMan"), a);
  char name[16];
  EXPECT_EQ(GlobalGetAtomName(a, name, sizeof name), 7u);
  EXPECT_STREQ(name, "PROGMAN");
  // A buffer of 4 takes three characters and the NUL; the result counts only the characters.
  EXPECT_EQ(GlobalGetAtomName(a, name, 4), 3u);
  EXPECT_STREQ(name, "PRO");
  // Here 0 means success. A failed delete returns the atom itself, as the third one below does.
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), a) << "one use left";
  EXPECT_EQ(GlobalDeleteAtom(a), 0);
  EXPECT_EQ(GlobalFindAtom("PROGMAN"), 0);
  EXPECT_EQ(GlobalDeleteAtom(a), a) << "no such atom any more";
  EXPECT_EQ(GlobalAddAtom(""), 0);
  // A '#' and digits name an integer atom: its value is the number itself, and its name is made
  // from that number again.
  EXPECT_EQ(GlobalAddAtom("#42"), 42);
  EXPECT_EQ(GlobalGetAtomName(42, name, sizeof name), 3u);
  EXPECT_STREQ(name, "#42");
}

TEST(GroupCommands, ParseFieldsAndQuotes) {
  std::string error;
  auto commands = platform::dde::ParseGroupCommands(
      "[DeleteGroup(La Morvelo)] [AddItem(C:\\A\\B.EXE, \"Title, with (comma)\" ,C:\\A\\B.EXE)][ShowGroup]", &error);
  ASSERT_TRUE(commands) << error;
  ASSERT_EQ(commands->size(), 3u);
  EXPECT_EQ((*commands)[0].name, "DeleteGroup");
  EXPECT_EQ((*commands)[0].args, std::vector<std::string>{"La Morvelo"});
  // Quotes keep the comma and brackets inside the field, and the blanks around the fields are
  // dropped.
  EXPECT_EQ((*commands)[1].args, (std::vector<std::string>{"C:\\A\\B.EXE", "Title, with (comma)", "C:\\A\\B.EXE"}));
  EXPECT_TRUE((*commands)[2].args.empty());
  commands = platform::dde::ParseGroupCommands("[AddItem(\"say \"\"hi\"\"\",)]", &error);
  ASSERT_TRUE(commands) << error;
  // A doubled quote inside quotes stands for one. The comma before the closing bracket still opens
  // a field, so there are two arguments, the second one empty.
  EXPECT_EQ((*commands)[0].args, (std::vector<std::string>{"say \"hi\"", ""}));
}

TEST(GroupCommands, MalformedTextsAreRefused) {
  // Each text breaks a rule of the syntax. A single bracket is refused even inside quotes,
  // although a balanced pair there is fine. A line break in a title would end its line in the
  // desktop entry and start another key, so control characters are refused too.
  const char* bad[] = {"",
                       "DeleteGroup(X)",
                       "[DeleteGroup(X)",
                       "[DeleteGroup(X]",
                       "[AddItem(C:\\A.EXE,Title)(x)]",
                       "[AddItem(C:\\A.EXE,Ti(tle)]",
                       "[AddItem(C:\\A.EXE,\"Ti(tle\")]",
                       "[AddItem(C:\\A.EXE,\"open)]",
                       "[AddItem(C:\\A.EXE,Title\nExec=evil)]",
                       "[AddItem(C:\\A.EXE,Tab\there)]",
                       "[(X)]",
                       "[CreateGroup(X)] trailing"};
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(platform::dde::ParseGroupCommands(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(DesktopText, QuotedByTheDesktopEntryRules) {
  EXPECT_EQ(platform::dde::DesktopString("La Morvelo"), "La Morvelo");
  // A leading blank would be lost when the entry is read, so it is written as \s, and a backslash
  // is doubled.
  EXPECT_EQ(platform::dde::DesktopString(" lead\\back"), "\\slead\\\\back");
  EXPECT_EQ(platform::dde::DesktopString("Caf\xE9 \x80"), "Caf\xC3\xA9 \xE2\x82\xAC");
  // Only the argument with blanks gets quotes. The percent sign is doubled because a single one
  // starts a field code in an Exec line.
  EXPECT_EQ(platform::dde::DesktopExec({"/opt/a b/X.EXE", "100%", "plain"}), "\"/opt/a b/X.EXE\" 100%% plain");
  // Two layers of escaping: the quoting of Exec puts a backslash before ", $, ` and \, then the
  // string rules double every backslash. A quote so gets two backslashes in front of it, and a
  // single backslash ends up as four.
  EXPECT_EQ(platform::dde::DesktopExec({"it's \"$x\" `y` \\z"}), "\"it's \\\\\"\\\\$x\\\\\" \\\\`y\\\\` \\\\\\\\z\"");
  // An empty argument is written as a pair of quotes; otherwise it would vanish from the command
  // line.
  EXPECT_EQ(platform::dde::DesktopExec({""}), "\"\"");
}

// Gives the exit code of the command, or -1 if it did not end by exiting or could not be started.
int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A client window of a conversation: its acknowledgements, in order.
std::vector<LPARAM> acks;
// The window that sent the latest acknowledgement, taken from wParam; Initiate returns it as the
// server.
WPARAM lastServer = 0;
LRESULT CALLBACK ClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DDE_ACK) {
    acks.push_back(lParam);
    lastServer = wParam;
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Plays the client side of a DDE conversation. Initiate finds the server window, and Execute sends
// it commands and returns the status word of the answer, so a test can compare that with DDE_FACK
// or 0.
class ProgramGroupService : public morvelo::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // The entries go into folders under the test's own root and not into the user's menu. TearDown
    // sets the empty value again.
    platform::dde::SetMenuFolders({Path("xdg data"), Path("xdg config")});
    morvelo::test::RegisterPlainClass("DdeClient", 0, 0, ClientProc);
    client = CreateWindow("DdeClient", "client", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                          morvelo::test::TestInstance(), nullptr);
    acks.clear();
    // A folder with a blank, the program, its help and viewer, a text.
    fs::create_directories(Path("drive_c/MY PROGS"));
    for (const char* name : {"MY PROGS/APP.EXE", "MY PROGS/APP.HLP", "MY PROGS/WINHELP.EXE", "MY PROGS/READ ME.TXT"})
      morvelo::test::WriteFileBytes(Path(std::string("drive_c/") + name), {'x'});
    fs::permissions(Path("drive_c/MY PROGS/WINHELP.EXE"), fs::perms::owner_all);
  }
  void TearDown() override {
    platform::dde::SetMenuFolders({});
    GuiTest::TearDown();
  }
  // Starts the conversation; the server's window.
  HWND Initiate() {
    const ATOM application = GlobalAddAtom("PROGMAN");
    // The topic atom 0 asks for any topic. The message is sent, so the acknowledgement has reached
    // ClientProc by the time this returns and no message loop is needed.
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, client, MAKELONG(application, 0));
    GlobalDeleteAtom(application);
    if (acks.empty()) return 0;
    // The acknowledgement of an initiate carries two atoms, application and topic, that the
    // receiver has to delete; otherwise their use counts would keep growing.
    GlobalDeleteAtom(LOWORD(acks.back()));
    GlobalDeleteAtom(HIWORD(acks.back()));
    acks.clear();
    return lastServer;
  }
  // Sends one execute string and waits for its answer; the status word.
  WORD Execute(HWND server, const std::string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
    lstrcpy(static_cast<LPSTR>(GlobalLock(block)), text.c_str());
    acks.clear();
    // An execute is posted, so nothing happens until RunUntilIdle lets the server handle it and
    // answer. The handle of the block travels in the high word.
    EXPECT_TRUE(PostMessage(server, WM_DDE_EXECUTE, client, MAKELONG(0, block)));
    RunUntilIdle();
    GlobalUnlock(block);
    EXPECT_EQ(acks.size(), 1u) << text;
    // 0xFFFF is neither DDE_FACK nor 0, so a missing answer can't pass for either result.
    if (acks.empty()) return 0xFFFF;
    EXPECT_EQ(HIWORD(acks[0]), block) << "the block comes back";
    // The block belongs to the client again once the answer is in, so it is freed here and not by
    // the server.
    GlobalFree(block);
    return LOWORD(acks[0]);
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  HWND client = 0;
};

TEST_F(ProgramGroupService, StartsOnDemandAndWritesValidEntries) {
  EXPECT_EQ(platform::dde::ProgramGroupServer(), 0);
  const HWND server = Initiate();
  ASSERT_NE(server, 0);
  EXPECT_EQ(platform::dde::ProgramGroupServer(), server);
  EXPECT_FALSE(IsWindowVisible(server));

  EXPECT_EQ(Execute(server, "[CreateGroup(Caf\xE9 & Co)]"), DDE_FACK);
  EXPECT_EQ(Execute(server, "[AddItem(C:\\MY PROGS\\APP.EXE,\"The \"\"App\"\" 100%\",C:\\MY PROGS\\APP.EXE)]"),
            DDE_FACK);
  // Two commands in one string get a single answer for both.
  EXPECT_EQ(Execute(server, "[AddItem(C:\\MY PROGS\\APP.HLP,Help,C:\\MY PROGS\\APP.HLP)][AddItem(C:\\MY PROGS\\READ "
                            "ME.TXT,Read me)]"),
            DDE_FACK);
  const auto files = platform::dde::GroupFiles("Caf\xE9 & Co");
  // Three items and two files of the group itself. The order matters as well: the menu is read
  // from index 4 below.
  ASSERT_EQ(files.size(), 5u);
  // The validator is used only where it is installed; without it the checks of the contents still
  // run.
  const bool validator = Shell("command -v desktop-file-validate >/dev/null") == 0;
  for (const auto& file : files) {
    // Its hints (no main category: the entries belong to their submenu) are not errors.
    if (validator && fs::path(file).extension() != ".menu") {
      EXPECT_EQ(Shell("desktop-file-validate '" + file + "' >/dev/null"), 0) << file << "\n" << Read(file);
    }
  }
  const std::string root = platform::RootFolder();
  std::string program, help, text;
  for (const auto& file : files) {
    // File names are made from the titles in lower case, with dashes between the words: "Read me"
    // gives read-me.
    if (file.find("the-app") != std::string::npos) program = Read(file);
    if (file.find("/help.desktop") != std::string::npos) help = Read(file);
    if (file.find("read-me") != std::string::npos) text = Read(file);
  }
  EXPECT_NE(program.find("Name=The \"App\" 100%\n"), std::string::npos) << program;
  EXPECT_NE(program.find("Exec=env MORVELO_ROOT=" + root + " \"" + root + "/drive_c/MY PROGS/APP.EXE\"\n"),
            std::string::npos)
      << program;
  EXPECT_NE(program.find("Path=" + root + "/drive_c/MY PROGS\n"), std::string::npos) << program;
  // A help file is not started itself: its entry runs the WINHELP.EXE from the same folder with
  // the file as argument.
  EXPECT_NE(help.find("/drive_c/MY PROGS/WINHELP.EXE\" \"" + root + "/drive_c/MY PROGS/APP.HLP\"\n"),
            std::string::npos)
      << help;
  EXPECT_NE(text.find("Exec=xdg-open \"" + root + "/drive_c/MY PROGS/READ ME.TXT\"\n"), std::string::npos) << text;
  const std::string menu = Read(files[4]);
  // The menu is XML in UTF-8, so E9 becomes C3 A9 and the ampersand becomes an entity.
  EXPECT_NE(menu.find("<Name>Caf\xC3\xA9 &amp; Co</Name>"), std::string::npos) << menu;

  // Deleting the group takes every file it wrote, and the empty folder.
  EXPECT_EQ(Execute(server, "[DeleteGroup(Caf\xE9 & Co)]"), DDE_FACK);
  EXPECT_TRUE(platform::dde::GroupFiles("Caf\xE9 & Co").empty());
  // The list was taken before the delete, so its paths still tell where the folder was.
  EXPECT_FALSE(fs::exists(fs::path(files[0]).parent_path()));

  PostMessage(server, WM_DDE_TERMINATE, client, 0);
  RunUntilIdle();
  // The server window goes away with the end of its only conversation, and a later initiate has to
  // start it again.
  EXPECT_EQ(platform::dde::ProgramGroupServer(), 0);
}

TEST_F(ProgramGroupService, RefusesMalformedAndImpossibleCommands) {
  const HWND server = Initiate();
  ASSERT_NE(server, 0);
  struct Case {
    const char* text;
  };
  // All rows share one conversation and run in this order. The first has to come before any group
  // is made, as it is about an item without one.
  const Case refused[] = {
      {"[AddItem(C:\\MY PROGS\\APP.EXE,No group yet)]"},  // AddItem before CreateGroup
      {"[CreateGroup(Ok)][AddItem(C:\\MY PROGS\\APP.EXE,Bad\x01title)]"},
      {"[AddItem(C:\\MY PROGS\\APP.EXE,Unbalanced (bracket)]"},
      {"[AddItem(C:\\NOWHERE\\X.EXE,Missing)]"},
      {"[ReplaceItem(X)]"},
      {"[DeleteGroup(Never made)]"},
  };
  // A status of 0 is the negative acknowledgement, with the bit of DDE_FACK clear. The server
  // still answers each refused string, and Execute checks that there is exactly one answer.
  for (const Case& c : refused) EXPECT_EQ(Execute(server, c.text), 0) << c.text;
  // The refused command wrote nothing; the group made before it stays empty.
  for (const auto& file : platform::dde::GroupFiles("Ok")) EXPECT_NE(fs::path(file).extension(), ".desktop") << file;
}

}  // namespace
