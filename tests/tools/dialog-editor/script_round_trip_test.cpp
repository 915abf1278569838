// The editor's reading and writing of scripts: every dialog of our own
// scripts written back compiles to the same template, Save rewrites only
// the dialogs that changed, and style values come back exactly.
#include <gtest/gtest.h>
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "control_library.h"
#include "morvelo/test_support.h"
#include "platform/user.h"
#include "script_document.h"

namespace fs = std::filesystem;

namespace {

using dlgedit::FlagsText;

// Takes dialog scripts through dlgedit and back, and checks the text it writes by compiling it
// again or comparing it byte for byte. The fixture loads the control library for each test and
// hands its flag names to the writers through a callback, while its helpers keep scripts in the
// test's own folder. The tests go from exporting whole scripts and saving in place to single style
// expressions and field lengths. A derived fixture runs the built editor as a separate process and
// judges it by exit code, output and files.
class ScriptWriting : public morvelo::test::TempRoot {
 protected:
  void SetUp() override {
    TempRoot::SetUp();
    std::string error;
    // A fatal failure in SetUp keeps gtest from running the test body, so no test works with a
    // library that did not load.
    ASSERT_TRUE(library.Load(error, VELKAT10_FILE)) << error;
    // The callback holds this and asks the library at each call, so it must not outlive the
    // fixture.
    flags = [this](const std::string& className, uint32_t style) { return library.Flags(className, style); };
    options.includeDirs = {std::string(MORVELO_SOURCE_DIR) + "/app", std::string(MORVELO_SOURCE_DIR) + "/controls/include"};
  }

  // Binary mode keeps "\r\n" as it stands in the file, which the byte comparisons need. A file
  // that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Path(name);
    // The stream is a temporary, so the file is flushed and closed before the path goes back to a
    // caller that opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Matches resources of type number 5 by the kind, number and text of their name, the text
  // without regard to case. The pointer leads into result.resources and is good only as long as
  // result is; nullptr means no match.
  static const rc::Resource* DialogResource(const rc::CompileResult& result, const rc::ResourceName& name) {
    for (const rc::Resource& r : result.resources)
      if (r.type.IsNumber() && r.type.id == 5 && r.name.IsNumber() == name.IsNumber() && r.name.id == name.id &&
          strcasecmp(r.name.text.c_str(), name.text.c_str()) == 0)
        return &r;
    return nullptr;
  }

  dlgedit::ControlLibrary library;
  FlagsText flags;
  rc::CompileOptions options;
};

// The list is sorted because a directory iterator promises no order; failures then come in the
// same order on each run.
std::vector<std::string> OurScripts() {
  std::vector<std::string> scripts;
  const fs::path root(MORVELO_SOURCE_DIR);
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory() && (name.starts_with("build") || name.starts_with("."))) {
      // Without this the iterator would enter the folder at the next increment. With it, continue
      // moves on to the next entry, so a "build-debug" or ".git" tree adds no scripts.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && it->path().extension() == ".rc") scripts.push_back(it->path().string());
  }
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

// Each dialog is exported alone, compiled, and its template bytes compared with those of the full
// script. A script or export that does not compile is recorded as a failure and passed over, so
// the remaining ones are still checked.
TEST_F(ScriptWriting, EveryDialogOfOurScriptsExportsToTheSameTemplate) {
  int dialogs = 0;
  for (const std::string& script : OurScripts()) {
    SCOPED_TRACE(script);
    // As the build compiles a component's resources/ script: its symbol
    // headers are also found in the component's folder.
    rc::CompileOptions scriptOptions = options;
    // Two steps up lead from app/resources/morvelo.rc to app.
    scriptOptions.includeDirs.push_back(fs::path(script).parent_path().parent_path().string());
    dlgedit::ScriptDocument document;
    try {
      document = dlgedit::OpenScript(script, scriptOptions);
    } catch (const rc::CompileError& error) {
      ADD_FAILURE() << error.what();
      continue;
    }
    for (size_t i = 0; i < document.dialogs.size(); ++i) {
      const rc::DialogSource& dialog = document.dialogs[i];
      SCOPED_TRACE(dialog.name.Describe());
      const std::string out = Path("export.rc");
      // ExportText gets the path the text will be compiled from. Each dialog overwrites the export
      // of the one before.
      const std::string text = dlgedit::ExportText(document, static_cast<int>(i), out, flags);
      Write("export.rc", text);
      rc::CompileResult exported;
      try {
        exported = rc::CompileFile(out, scriptOptions);
      } catch (const rc::CompileError& error) {
        ADD_FAILURE() << error.what() << "\n" << text;
        continue;
      }
      const rc::Resource* original = DialogResource(document.compiled, dialog.name);
      const rc::Resource* again = DialogResource(exported, dialog.name);
      // These two end the test instead of going on, as the comparison below dereferences both
      // pointers.
      ASSERT_NE(original, nullptr);
      ASSERT_NE(again, nullptr) << text;
      EXPECT_EQ(again->data, original->data) << text;
      EXPECT_EQ(exported.resources.size(), 1u) << "the export holds the dialog alone";
      ++dialogs;
    }
  }
  // The programs' dialogs, the library's style dialogs, the file dialogs...
  EXPECT_GE(dialogs, 12);
}

// Changes the second of two dialogs and compares the whole saved file, so a stray edit to a
// comment, a line end or the menu shows up as well.
TEST_F(ScriptWriting, SaveRewritesOnlyTheChangedDialog) {
  // The prototype on the last line is C and no resource statement; the script opens only if the
  // compiler gets past it.
  Write("ids.h", "#pragma once\n#define IDC_PLAY 301\n#define IDC_TITLE 302\nint NotForScripts();\n");
  // Comments, spacing and a menu that a rewrite from the parsed dialogs would lose; they must come
  // back byte for byte.
  const std::string before =
      "// Test script: comments, a menu and two dialogs.\r\n"
      "#include \"ids.h\"\r\n"
      "\r\n"
      "First DIALOG 0, 0, 100, 50   // the one we leave\r\n"
      "STYLE WS_POPUP\r\n"
      "BEGIN\r\n"
      "  PUSHBUTTON \"Go\", IDC_PLAY, 5, 5, 40, 14  /* keep me */\r\n"
      "END\r\n"
      "\r\n"
      "/* between */\r\n"
      "Menu1 MENU\r\n"
      "BEGIN\r\n"
      "  MENUITEM \"&Open\", 100\r\n"
      "END\r\n";
  // This dialog has no STYLE statement and gives part of its control styles as plain numbers, so
  // the rewritten text shows how both are spelled out.
  const std::string second =
      "Second DIALOG 10, 10, 200, 80\r\n"
      "CAPTION \"Second\"\r\n"
      "BEGIN\r\n"
      "  CONTROL \"Play\", IDC_PLAY, \"VelBut\", WS_CHILD | WS_VISIBLE | 0x8201, 5, 5, 40, 20\r\n"
      "  CONTROL \"Title\", IDC_TITLE, \"VelText\", WS_CHILD | WS_VISIBLE | 0x7B06, 50, 5, 100, 20\r\n"
      "END\r\n";
  const std::string after = "\r\n// the end\r\nSTRINGTABLE\r\nBEGIN\r\n  1, \"one\"\r\nEND\r\n";
  const std::string path = Write("edit.rc", before + "\r\n" + second + after);

  dlgedit::ScriptDocument document = dlgedit::OpenScript(path, options);
  ASSERT_EQ(document.dialogs.size(), 2u);
  rc::DialogSource& dialog = document.dialogs[1];
  ASSERT_EQ(dialog.controls.size(), 2u);
  // The symbol is kept beside the number 301, which lets the save write IDC_PLAY again.
  EXPECT_EQ(dialog.controls[0].idName, "IDC_PLAY");
  dialog.controls[0].x = 7;
  // Comes back below as two flag names. WS_CHILD and WS_VISIBLE are not written, since a CONTROL
  // statement has them unless NOT takes them away.
  dialog.controls[0].style = WS_CHILD | WS_VISIBLE | 0x0203;
  dialog.controls.pop_back();
  // changed is indexed as dialogs is; only the second dialog is marked.
  document.changed[1] = true;
  // An empty string means the save went through; otherwise the text is the error message.
  ASSERT_EQ(dlgedit::SaveScript(document, flags), "");

  const std::string saved = Read(path);
  // The include that the flag names need is added after the script's last one. The tail of before
  // starts 2 characters into "\r\n\r\nFirst", past the line end already written after ids.h, so
  // the blank line above First appears exactly once.
  const std::string expected = std::string("// Test script: comments, a menu and two dialogs.\r\n#include \"ids.h\"\r\n") +
                               "#include <velkat10/velstyle.h>\r\n" + before.substr(before.find("\r\n\r\nFirst") + 2) +
                               "\r\n" +
                               "Second DIALOG 10, 10, 200, 80\r\n"
                               "STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU\r\n"
                               "CAPTION \"Second\"\r\n"
                               "BEGIN\r\n"
                               "  CONTROL \"Play\", IDC_PLAY, \"VelBut\", BUT_ROUNDBOX | BUTTEXT_OUTPRESS, 7, 5, 40, 20\r\n"
                               "END\r\n" +
                               after;
  EXPECT_EQ(saved, expected);
  // Read again after the save: the same dialog with its new lines.
  ASSERT_EQ(document.dialogs.size(), 2u);
  EXPECT_EQ(document.dialogs[1].controls.size(), 1u);
  EXPECT_EQ(document.dialogs[1].controls[0].x, 7);
  EXPECT_EQ(document.dialogs[1].controls[0].style, static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | 0x0203));
  // The save writes to a temporary beside the script, and nothing of it may remain.
  EXPECT_FALSE(fs::exists(path + ".dlgedit-tmp"));
}

// A save that fails must name the path it could not write and leave the script's bytes alone. The
// test relies on the temporary's name being the script's path plus ".dlgedit-tmp".
TEST_F(ScriptWriting, SaveThatCannotWriteLeavesTheScript) {
  const std::string text = "D DIALOG 0, 0, 10, 10\nBEGIN\nEND\n";
  const std::string path = Write("s.rc", text);
  dlgedit::ScriptDocument document = dlgedit::OpenScript(path, options);
  document.dialogs[0].cx = 20;
  document.changed[0] = true;
  // A folder where the temporary would go: it cannot be written.
  fs::create_directories(path + ".dlgedit-tmp");
  EXPECT_EQ(dlgedit::SaveScript(document, flags), "cannot write " + path + ".dlgedit-tmp");
  EXPECT_EQ(Read(path), text);
  // The folder was not made by the save, so the failed save must not clear it away either.
  EXPECT_TRUE(fs::is_directory(path + ".dlgedit-tmp"));
}

// Goes both ways: from a style number to its expression, and through the compiler back to the same
// number.
TEST_F(ScriptWriting, StylesComeBackExactly) {
  // Bits without a name stay as a number, as the 0x8000 left over from 0x8201. For controls,
  // WS_CHILD and WS_VISIBLE are implied: left out when set, written with NOT when missing, so
  // style 0 becomes "NOT WS_CHILD | NOT WS_VISIBLE | 0". The dialog row has no such default and
  // spells out WS_VISIBLE.
  const struct {
    dlgedit::StyleOwner owner;
    // Rows give either a class code with an empty name or code 0 with a name.
    uint8_t classCode;
    const char* className;
    uint32_t style;
    const char* text;
  } cases[] = {
      {dlgedit::StyleOwner::Control, 0, "VelBut", WS_CHILD | WS_VISIBLE | 0x8201, "BUT_LEFTRHOMBUS | BUTTEXT_OUTPRESS | 0x8000"},
      {dlgedit::StyleOwner::Control, 0, "VelText", WS_CHILD | 0x7B06 | WS_TABSTOP,
       "NOT WS_VISIBLE | WS_TABSTOP | TEXT_SYSTEM | TEXT_BOLD | 0x7000L | BUTTEXT_CLRBACK | BUTTEXT_SHADOW"},
      {dlgedit::StyleOwner::Control, 0, "VelDeco", WS_CHILD | WS_VISIBLE | 0x7008, "DECO_RAINBOW | 0x7000L | BUTTEXT_FLAT | 0x0008"},
      {dlgedit::StyleOwner::Control, 0, "TrackPos", WS_CHILD | WS_VISIBLE | 0x0012, "0x0012"},
      {dlgedit::StyleOwner::Control, 0x85, "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL | 0x4000,
       "WS_VSCROLL | CBS_DROPDOWN | 0x4000"},
      {dlgedit::StyleOwner::Control, 0x80, "", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, "WS_GROUP | BS_AUTORADIOBUTTON"},
      {dlgedit::StyleOwner::Control, 0x82, "", 0, "NOT WS_CHILD | NOT WS_VISIBLE | 0"},
      {dlgedit::StyleOwner::Dialog, 0, "", WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE,
       "WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME"},
  };
  for (const auto& c : cases) {
    const std::string text = dlgedit::StyleExpression(c.owner, c.classCode, c.className, c.style, flags);
    EXPECT_EQ(text, c.text);
    // What the compiler makes of it.
    const std::string script = c.owner == dlgedit::StyleOwner::Dialog
                                   ? "#include <velkat10/velstyle.h>\nD DIALOG 0, 0, 9, 9\nSTYLE " + text + "\nBEGIN\nEND\n"
                                   : "#include <velkat10/velstyle.h>\nD DIALOG 0, 0, 9, 9\nSTYLE WS_POPUP\nBEGIN\n  CONTROL \"\", 1, \"X\", " +
                                         text + ", 0, 0, 9, 9\nEND\n";
    // Controls are compiled under the class "X" whatever the row's class is, because only the
    // resulting style number is compared.
    const rc::CompileResult result = rc::CompileText(script, Path("style.rc"), options);
    ASSERT_EQ(result.dialogs.size(), 1u);
    EXPECT_EQ(c.owner == dlgedit::StyleOwner::Dialog ? result.dialogs[0].style : result.dialogs[0].controls[0].style,
              c.style)
        << text;
  }
}

// Tries each limit from both sides: a text of 93 characters and a class name of 19 pass, one more
// of either is refused. The text goes back to 93 before the class name grows, so the second
// message can only be about the class.
TEST_F(ScriptWriting, FieldsTooLongForTheRecordsAreRefused) {
  rc::DialogControlSource control;
  control.text.text = std::string(93, 'a');
  control.className = std::string(19, 'C');
  EXPECT_EQ(dlgedit::CheckFields(control), "");
  control.text.text += 'a';
  EXPECT_NE(dlgedit::CheckFields(control).find("94 characters"), std::string::npos);
  control.text.text.pop_back();
  control.className += 'C';
  EXPECT_NE(dlgedit::CheckFields(control).find("class name"), std::string::npos);
}

// The command forms, run as a user runs them.
struct Outcome {
  int code;
  std::string out, err;
};

class DialogEditorCommands : public ScriptWriting {
 protected:
  // Each run overwrites out.txt and err.txt, so both are read into the Outcome before the next
  // call.
  Outcome Editor(const std::string& arguments) {
    const std::string command = std::string(DLGEDIT_FILE) + " " + arguments + " >" + Path("out.txt") + " 2>" +
                                Path("err.txt");
    const int status = std::system(command.c_str());
    // -1 stands for a shell that could not be started or did not end by exiting. The tests expect
    // 0, 1 or 2, so it fails them.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(Path("out.txt")), Read(Path("err.txt"))};
  }
};

// Exit codes: 0 for success, 1 when the script or the dialog's name is at fault, 2 when the
// command line lacks its script.
TEST_F(DialogEditorCommands, ListAndExport) {
  const std::string app = std::string(MORVELO_SOURCE_DIR) + "/app";
  Outcome run = Editor("-I " + app + " --list " + app + "/resources/morvelo.rc");
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "AboutDlg\nTimeStretchDlg\nPassFilterDlg\nCdDumpDlg\n");

  // The name is given in lower case on purpose: the lookup ignores case, while the export keeps
  // the script's own spelling, CdDumpDlg.
  run = Editor("-I " + app + " --export " + app + "/resources/morvelo.rc cddumpdlg " + Path("cd.rc"));
  EXPECT_EQ(run.code, 0) << run.err;
  const rc::CompileResult exported = rc::CompileFile(Path("cd.rc"), options);
  ASSERT_EQ(exported.dialogs.size(), 1u);
  EXPECT_EQ(exported.dialogs[0].name.text, "CdDumpDlg");
  // morvelo-rc takes it too.
  const std::string compile = std::string(RC_FILE) + " -I " + app + " -I " + MORVELO_SOURCE_DIR +
                              "/controls/include -o " + Path("cd.cpp") + " " + Path("cd.rc");
  EXPECT_EQ(std::system(compile.c_str()), 0);

  run = Editor("-I " + app + " --export " + app + "/resources/morvelo.rc NoSuchDlg " + Path("none.rc"));
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, app + "/resources/morvelo.rc:1: error: no dialog NoSuchDlg in the script\n");
  EXPECT_FALSE(fs::exists(Path("none.rc")));

  const std::string broken = Write("broken.rc", "// fine\nD DIALOG 0, 0, 9, 9\nBEGIN\n  WIDGET 1\nEND\n");
  run = Editor("--export " + broken + " D " + Path("d.rc"));
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err, broken + ":4: error: unknown control statement \"WIDGET\"\n");
  run = Editor("--list " + broken);
  EXPECT_EQ(run.code, 1);
  run = Editor("--list");
  EXPECT_EQ(run.code, 2);
}

}  // namespace
