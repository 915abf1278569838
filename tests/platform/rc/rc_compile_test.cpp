// The resource compiler run in-process on scripts written by the tests; the
// compiled bytes are read back with the run-time template readers, so both
// sides of the 16-bit layouts are held to each other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "compiler.h"
#include "morvelo/test_support.h"
#include "platform/resources.h"

namespace {

using platform::rc::kAccelAlt;
using platform::rc::kAccelControl;
using platform::rc::kAccelShift;
using platform::rc::kAccelVirtKey;

// Writes scripts and headers into a scratch directory, compiles them in this process and hands
// back the result or the text of the error. The script itself is scripts/test.rc, replaced on each
// compile, and scripts/include is the one include directory passed on: include/ids.h is reached as
// ids.h, while inc.rc lies beside the script. Other files must be written before the compile that
// needs them.
class RcCompile : public morvelo::test::TempRoot {
 protected:
  // The directories come first because an ofstream does not create them. The stream is a
  // temporary, closed at the end of its statement, so the text is written out before a compile
  // reads it.
  void Write(const std::string& name, const std::string& text) {
    const auto path = dir / "scripts" / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  rc::CompileResult Compile(const std::string& script) {
    Write("test.rc", script);
    return rc::CompileFile((dir / "scripts" / "test.rc").string(), {{(dir / "scripts" / "include").string()}});
  }
  // A script that compiles gives "(compiled)", which matches no expected location, so a missing
  // error shows as a readable mismatch.
  std::string ErrorOf(const std::string& script) {
    try {
      Compile(script);
    } catch (const rc::CompileError& error) {
      return error.what();
    }
    return "(compiled)";
  }
  std::string ScriptPath(const std::string& name) const { return (dir / "scripts" / name).string(); }

  // Returns a view into the result, not a copy, so the result must outlive it. A numbered name is
  // asked for by its text, such as "1". A missing resource is recorded as a failure and gives an
  // empty span, since gtest's fatal assertions cannot be used in a function that returns a value.
  static std::span<const uint8_t> Find(const rc::CompileResult& result, uint16_t type, const std::string& name) {
    for (const auto& resource : result.resources)
      if (resource.type.IsNumber() && resource.type.id == type && resource.name.Describe() == name) return resource.data;
    ADD_FAILURE() << "no resource " << name << " of type " << type;
    return {};
  }
};

struct ExpectedItem {
  const char* className;
  WORD id;
  DWORD style;
  const char* text;
  int x, y, cx, cy;
};

TEST_F(RcCompile, DialogTemplatesKeepHeaderControlsAndDefaultStyles) {
  const auto result = Compile(R"(#define IDC_RATIO 104
TimeStretchDlg DIALOG 10, 20, 200, 90
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION ""
FONT 8, "MS Sans Serif"
BEGIN
  DEFPUSHBUTTON   "&Do it", IDOK, 6, 72, 50, 14
  PUSHBUTTON      "&Cancel", IDCANCEL, 66, 72, 50, 14
  EDITTEXT        IDC_RATIO, 80, 35, 30, 12
  COMBOBOX        105, 65, 50, 80, 70, CBS_DROPDOWNLIST | WS_VSCROLL
  CONTROL         "Time expansion", 106, "VelText", 0xb30d, 7, 0, 186, 24
  LTEXT           "left", -1, 1, 2, 3, 4
  RTEXT           "right", -1, 1, 2, 3, 4, NOT WS_GROUP
  CTEXT           "centre", 9, 1, 2, 3, 4
  GROUPBOX        "Frame", 7, 275, 85, 60, 55
  AUTORADIOBUTTON "English", 114, 280, 95, 50, 11, NOT WS_TABSTOP
  RADIOBUTTON     "Mono", 115, 1, 1, 1, 1
  CHECKBOX        "Clear", 110, 1, 1, 1, 1
  LISTBOX         300, 5, 6, 70, 80, LBS_SORT
  ICON            "MORVELOICON", -1, 5, 6
  CONTROL         "", 104, BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP, 280, 95, 50, 11
  CONTROL         "", -1, "Static", SS_GRAYFRAME, 275, 85, 60, 55
END

Plain DIALOG 0, 0, 10, 10
CAPTION "Plain"
BEGIN
END
)");
  const auto dialog = platform::rc::ParseDialogTemplate(Find(result, 5, "TimeStretchDlg"));
  ASSERT_TRUE(dialog);
  // The script asks for 0x80000000, 0x00C00000, 0x00080000 and 0x80. The remaining 0x40 is
  // DS_SETFONT, which no STYLE line names: the FONT statement brings it in.
  EXPECT_EQ(dialog->style, 0x80C800C0u);  // modal frame, popup, caption, system menu, font
  EXPECT_EQ(std::make_tuple(dialog->x, dialog->y, dialog->cx, dialog->cy), std::make_tuple(10, 20, 200, 90));
  EXPECT_EQ(dialog->caption, "");
  EXPECT_TRUE(dialog->hasFont);
  EXPECT_EQ(dialog->pointSize, 8);
  EXPECT_EQ(dialog->faceName, "MS Sans Serif");
  EXPECT_TRUE(dialog->menu.Empty());

  constexpr DWORD kChild = 0x50000000;  // WS_CHILD | WS_VISIBLE
  // The bits beside kChild are the statement's defaults plus what the script adds. LISTBOX brings
  // WS_BORDER 0x00800000 and LBS_NOTIFY 1, and LBS_SORT adds 2. NOT takes a default away: RTEXT
  // loses WS_GROUP 0x00020000 and keeps just 2. An id of -1 reads back as 0xFFFF in 16 bits.
  // Predefined classes come out in lower case whatever the script's spelling, while VelText keeps
  // its own.
  const ExpectedItem expected[] = {
      {"button", 1, kChild | 0x00010001, "&Do it", 6, 72, 50, 14},
      {"button", 2, kChild | 0x00010000, "&Cancel", 66, 72, 50, 14},
      {"edit", 104, kChild | 0x00810000, "", 80, 35, 30, 12},
      {"combobox", 105, kChild | 0x00210003 | 0x00010000, "", 65, 50, 80, 70},
      {"VelText", 106, kChild | 0xb30d, "Time expansion", 7, 0, 186, 24},
      {"static", 0xFFFF, kChild | 0x00020000, "left", 1, 2, 3, 4},
      {"static", 0xFFFF, kChild | 0x0002, "right", 1, 2, 3, 4},
      {"static", 9, kChild | 0x00020001, "centre", 1, 2, 3, 4},
      {"button", 7, kChild | 0x0007, "Frame", 275, 85, 60, 55},
      {"button", 114, kChild | 0x0009, "English", 280, 95, 50, 11},
      {"button", 115, kChild | 0x00010004, "Mono", 1, 1, 1, 1},
      {"button", 110, kChild | 0x00010002, "Clear", 1, 1, 1, 1},
      {"listbox", 300, kChild | 0x00800003, "", 5, 6, 70, 80},
      {"static", 0xFFFF, kChild | 0x0003, "MORVELOICON", 5, 6, 0, 0},
      {"button", 104, kChild | 0x00010009, "", 280, 95, 50, 11},
      {"static", 0xFFFF, kChild | 0x0008, "", 275, 85, 60, 55},
  };
  // Fatal, since the loop below indexes the parsed items by the expected count.
  ASSERT_EQ(dialog->items.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("control " + std::to_string(i));
    const auto& item = dialog->items[i];
    EXPECT_EQ(item.className, expected[i].className);
    EXPECT_EQ(item.id, expected[i].id);
    EXPECT_EQ(item.style, expected[i].style) << std::hex << item.style;
    EXPECT_EQ(item.text.text, expected[i].text);
    EXPECT_EQ(std::make_tuple(item.x, item.y, item.cx, item.cy),
              std::make_tuple(expected[i].x, expected[i].y, expected[i].cx, expected[i].cy));
  }

  const auto plain = platform::rc::ParseDialogTemplate(Find(result, 5, "Plain"));
  ASSERT_TRUE(plain);
  // The defaults 0x80000000, 0x00800000 and 0x00080000 make 0x80880000; CAPTION adds 0x00C00000,
  // which already contains the border bit. Without a FONT statement 0x40 stays clear.
  EXPECT_EQ(plain->style, 0x80C80000u);  // the default popup, border and system menu, plus the caption
  EXPECT_FALSE(plain->hasFont);
  EXPECT_EQ(plain->caption, "Plain");
  EXPECT_TRUE(plain->items.empty());
}

// Turns a parsed menu into text, one line per item and two spaces per level, so that a single
// comparison covers nesting, order, ids and options. Popups show no id, and their children follow
// through the recursive call.
std::string Render(const std::vector<platform::rc::MenuItem>& items, int depth = 0) {
  std::string out;
  for (const auto& item : items) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ');
    if (item.IsSeparator()) out += "----";
    else if (item.IsPopup()) out += "[" + item.text + "]";
    else out += std::to_string(item.id) + " " + item.text;
    // Options come out in this fixed order, not the script's: CHECKED INACTIVE is rendered as "
    // disabled checked".
    if (item.flags & platform::rc::kMenuGrayed) out += " grayed";
    if (item.flags & platform::rc::kMenuDisabled) out += " disabled";
    if (item.flags & platform::rc::kMenuChecked) out += " checked";
    out += "\n";
    if (item.IsPopup()) out += Render(item.items, depth + 1);
  }
  return out;
}

// The script is a raw string, so \t reaches the compiler as a backslash and a letter, and the
// compiler has to make the tab. The caret in ^O stays plain text here, unlike in an accelerator
// table.
TEST_F(RcCompile, MenusKeepNestingSeparatorsKeyTextsAndOptions) {
  const auto result = Compile(R"(
MORVELOMENU MENU
BEGIN
  POPUP "&File"
  BEGIN
    MENUITEM "&Open\t^O", 1107
    MENUITEM "&Save\t^S", 102, GRAYED
    MENUITEM "Save &as...\t^A", 101
    MENUITEM SEPARATOR
    MENUITEM "E&xit", 1102
  END
  POPUP "DA-&Options", GRAYED
  BEGIN
    MENUITEM "&Time Expand\tF6", 1104, CHECKED INACTIVE
    POPUP "&More"
    BEGIN
      MENUITEM "Deep", 7
    END
  END
  MENUITEM "&Help", 1108
END
)");
  const auto menu = platform::rc::ParseMenuTemplate(Find(result, 4, "MORVELOMENU"));
  ASSERT_TRUE(menu);
  EXPECT_EQ(Render(*menu),
            "[&File]\n"
            "  1107 &Open\t^O\n"
            "  102 &Save\t^S grayed\n"
            "  101 Save &as...\t^A\n"
            "  ----\n"
            "  1102 E&xit\n"
            "[DA-&Options] grayed\n"
            "  1104 &Time Expand\tF6 disabled checked\n"
            "  [&More]\n"
            "    7 Deep\n"
            "1108 &Help\n");
  // The end flag marks the last item of a level in the template bytes and must not reach the
  // parsed items. Render does not show it, hence this separate check of the top level.
  for (const auto& item : *menu) EXPECT_FALSE(item.flags & platform::rc::kMenuEnd);
}

TEST_F(RcCompile, AcceleratorsKeepCharactersVirtualKeysAndTableOrder) {
  const auto result = Compile(R"(
MainAccel ACCELERATORS
BEGIN
  "^O", 1107
  "^S", 102
  "^A", 101
  VK_F5, 1103, VIRTKEY
  VK_F1, 1108, VIRTKEY
  "a", 5, ALT
  VK_DELETE, 6, VIRTKEY, SHIFT, CONTROL
  "x", 7, VIRTKEY
  65, 8, VIRTKEY, NOINVERT
  "?", 9, ASCII
END
)");
  const auto table = platform::rc::ParseAcceleratorTable(Find(result, 9, "MainAccel"));
  ASSERT_TRUE(table);
  // A caret and a letter become the letter's place in the alphabet: O is the 15th, so 0x0F. With
  // VIRTKEY the quoted "x" is stored in upper case, while "a" with ALT alone keeps its case. The
  // last entry expects flags of 0, so the format's end-of-table bit must be gone too.
  const std::vector<std::tuple<int, int, int>> expected = {
      {0, 0x0F, 1107},
      {0, 0x13, 102},
      {0, 0x01, 101},
      {kAccelVirtKey, 0x74, 1103},
      {kAccelVirtKey, 0x70, 1108},
      {kAccelAlt, 'a', 5},
      {kAccelVirtKey | kAccelShift | kAccelControl, 0x2E, 6},
      {kAccelVirtKey, 'X', 7},
      {kAccelVirtKey | platform::rc::kAccelNoInvert, 65, 8},
      {0, '?', 9},
  };
  std::vector<std::tuple<int, int, int>> got;
  for (const auto& entry : *table) got.emplace_back(entry.flags, entry.key, entry.command);
  EXPECT_EQ(got, expected);
}

TEST_F(RcCompile, HeadersGiveTheirDefinesAndConditionsChooseLines) {
  // The test never writes windows.h, yet the compile must succeed and the file must not count as a
  // dependency. Defining SQUARE is no error as long as nothing uses it.
  Write("include/ids.h", R"(// Shared with the C++ code: only the directives count here.
#ifndef IDS_H
#define IDS_H
#include <windows.h>
#include "more.h"
#define IDM_OPEN 1107
#define IDM_NEXT (IDM_OPEN + 1)
#define CHILD_STYLE (WS_CHILD | 0x10)
#define SQUARE(x) ((x) * (x))
constexpr int kIgnored = 5;
#if IDM_OPEN > 1000 && defined(IDM_NEXT)
#define BIG 1
#else
#define BIG 0
#endif
#endif
)");
  Write("include/more.h", "#pragma once\n#define FROM_MORE 0x12345678L\n");
  // Once #ifdef is taken, #elif 1 must be passed over although its condition holds, so CHOSEN is
  // 1. The #error sits in a skipped branch and must not fire. BIG is 1 from the header until the
  // script makes it 7.
  const auto result = Compile(R"(#include "ids.h"
#include "ids.h"
#ifdef IDM_OPEN
#define CHOSEN 1
#elif 1
#define CHOSEN 2
#else
#define CHOSEN 3
#endif
#ifndef IDM_OPEN
#error not read
#endif
#undef BIG
#define BIG 7
1 RCDATA
BEGIN
  IDM_OPEN, IDM_NEXT, CHOSEN, BIG, "ok\0", FROM_MORE, CHILD_STYLE / 0x10000, ~0 & 0xFF
END
)");
  const auto data = Find(result, 10, "1");
  // Plain numbers take two bytes, low byte first: 1107 is 0x0453, so 53 04. The L suffix makes
  // FROM_MORE four bytes. "ok\0" gives exactly three, with no terminator added and no padding, so
  // the next value starts at the odd offset 11. CHILD_STYLE is 0x40000010, and divided by 0x10000
  // it leaves 0x4000.
  const std::vector<uint8_t> expected = {0x53, 0x04, 0x54, 0x04, 0x01, 0x00, 0x07, 0x00, 'o',  'k', 0,
                                         0x78, 0x56, 0x34, 0x12, 0x00, 0x40, 0xFF, 0x00};
  EXPECT_EQ(std::vector<uint8_t>(data.begin(), data.end()), expected);
  // The script and both headers, each once in the dependency list.
  EXPECT_EQ(result.files.size(), 3u);
}

struct ErrorCase {
  const char* what;
  const char* script;
  const char* file;  // where the error is reported
  int line;
  const char* message;
};

TEST_F(RcCompile, ErrorsNameTheFileAndLine) {
  Write("inc.rc", "Other MENU\nBEGIN\n  MENUITEM \"x\" 5\nEND\n");
  Write("include/fn.h", "#define TWICE(x) (x + x)\n");
  // One character over the limit. The string needs a name because its case keeps just a pointer
  // into it, used later in the loop.
  const std::string longString = "STRINGTABLE\nBEGIN\n 1, \"" + std::string(256, 'x') + "\"\nEND\n";
  const ErrorCase cases[] = {
      {"missing comma", "D DIALOG 1, 2, 3\nBEGIN\nEND\n", "test.rc", 2, "expected \",\", found \"BEGIN\""},
      {"unknown name", "\nM MENU\nBEGIN\n  MENUITEM \"a\", IDM_NONE\nEND\n", "test.rc", 4, "unknown name IDM_NONE"},
      {"unknown control", "D DIALOG 0,0,1,1\nBEGIN\n  SLIDER 1, 2, 3, 4, 5\nEND\n", "test.rc", 3, "unknown control statement \"SLIDER\""},
      {"open string", "S ACCELERATORS\nBEGIN\n \"^O, 1\nEND\n", "test.rc", 3, "string is not closed"},
      {"empty popup", "M MENU\nBEGIN\n POPUP \"&File\"\n BEGIN\n END\nEND\n", "test.rc", 3, "needs at least one item"},
      {"twice", "M MENU\nBEGIN\n MENUITEM \"a\", 1\nEND\nm MENU\nBEGIN\n MENUITEM \"a\", 1\nEND\n", "test.rc", 5,
       "defined twice (first at"},
      {"in an included script", "#include \"inc.rc\"\n", "inc.rc", 3, "expected \",\""},
      {"missing header", "\n\n#include \"nowhere.h\"\n", "test.rc", 3, "cannot find the included file nowhere.h"},
      {"function-like macro", "#include \"fn.h\"\n1 RCDATA\nBEGIN\n TWICE(2)\nEND\n", "test.rc", 4, "takes arguments"},
      {"SHIFT without VIRTKEY", "A ACCELERATORS\nBEGIN\n \"a\", 1, SHIFT\nEND\n", "test.rc", 3, "VIRTKEY accelerators only"},
      {"key too long", "A ACCELERATORS\nBEGIN\n \"ab\", 1\nEND\n", "test.rc", 3, "one character or ^ and a letter"},
      {"string too long", longString.c_str(), "test.rc", 3, "longer than 255"},
      {"string twice", "STRINGTABLE\nBEGIN\n 1, \"a\"\nEND\nSTRINGTABLE\nBEGIN\n 1, \"b\"\nEND\n", "test.rc", 7,
       "string 1 is defined twice"},
      {"unknown directive", "#defne X 1\n", "test.rc", 1, "unknown directive #defne"},
      {"open conditional", "\n#ifdef X\n", "test.rc", 2, "#if without #endif"},
      {"#error", "#if 2 * 3 == 6\n#error stop here\n#endif\n", "test.rc", 2, "#error stop here"},
      {"no type", "\nLonely\n", "test.rc", 2, "has no type"},
      {"unsupported", "D DIALOGEX 0, 0, 1, 1\n", "test.rc", 1, "DIALOGEX resources are not supported"},
      {"missing bitmap file", "B BITMAP \"none.bmp\"\n", "test.rc", 1, "cannot find the file none.bmp"},
      {"number zero", "0 RCDATA\nBEGIN\nEND\n", "test.rc", 1, "1 to 65535"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = ErrorOf(c.script);
    const std::string prefix = ScriptPath(c.file) + ":" + std::to_string(c.line) + ": error: ";
    // The location must open the error text. A shorter text such as "(compiled)" is fine for
    // substr and simply differs.
    EXPECT_EQ(error.substr(0, prefix.size()), prefix) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
