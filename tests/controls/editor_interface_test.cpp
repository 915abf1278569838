// The dialog-editor interface as an editor sees it: the library loaded by
// its file, the class list and info records byte for byte, the flags texts,
// and the style dialogs run modally over an owner that takes its turn
// whenever a dialog waits for input.
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor/style_dialog_ids.h"
#include "morvelo/gui_harness.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/module.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"
#include "velkat10/editor.h"

namespace {

using morvelo::test::GuiTest;

// What the owner does, one step each time the dialog runs out of input.
std::deque<std::function<void(HWND dialog)>> steps;
std::vector<std::string> idTexts;  // what the string-to-identifier callback was given

// A modal dialog sends WM_ENTERIDLE to its owner when its queue is empty, with its own handle in
// the low word of lParam. The step leaves the queue before it runs, so a further idle message
// raised inside it takes the next step and not the same one again. The queued steps have to end
// the dialog themselves, by pressing OK or Cancel.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && !steps.empty()) {
    auto step = std::move(steps.front());
    steps.pop_front();
    step(static_cast<HWND>(LOWORD(lParam)));
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// The editor's callbacks: IDC_PLAY is 301, plain numbers are themselves.
DWORD WINAPI StrToId(LPCSTR text) {
  // Recorded before the text is judged, so refused texts show up in the list as well.
  idTexts.push_back(text);
  // The low word is the success mark and the high word the identifier; a plain 0 means refused.
  if (std::strcmp(text, "IDC_PLAY") == 0) return MAKELONG(1, 301);
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  // An empty text, trailing characters as in "12x" and values that do not fit a WORD are refused:
  // 65535 passes and 65536 does not.
  if (*text && !*end && value >= 0 && value <= 0xFFFF) return MAKELONG(1, value);
  return 0;
}

// The result is the length of the whole text, even when the buffer was too small and snprintf cut
// it. For 301 the extra argument is simply ignored.
WORD WINAPI IdToStr(WORD id, LPSTR buffer, WORD size) {
  return static_cast<WORD>(std::snprintf(buffer, size, id == 301 ? "IDC_PLAY" : "%u", id));
}

// Turns a far code address from the class list into a callable pointer of the given type. An
// address that the platform does not know gives null, so this is only for addresses out of a
// loaded library's list.
template <class Proc>
Proc At(DWORD address) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(platform::ProcAtFarCode(address)));
}

// Loads the library as an editor would and keeps its class list for the tests. Tests queue steps
// first and then call Style, which blocks until the dialog has ended; the steps run inside that
// call.
class EditorInterface : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    steps.clear();
    idTexts.clear();
    module = LoadLibrary(VELKAT10_FILE);
    // LoadLibrary reports failure by a value below HINSTANCE_ERROR, not just by 0.
    ASSERT_GE(module, HINSTANCE_ERROR);
    // The function that returns the class list is looked up by its ordinal, 36, and not by name.
    auto list = reinterpret_cast<HGLOBAL(WINAPI*)(LPCSTR, WORD, FARPROC, FARPROC)>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCE(36))));
    ASSERT_NE(list, nullptr);
    classList = list("Editor", 0x0300, nullptr, nullptr);
    ASSERT_NE(classList, 0);
    // Copied out, so the tests can read the entries without holding a lock on the block.
    std::memcpy(&classes, GlobalLock(classList), sizeof classes);
    GlobalUnlock(classList);

    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = morvelo::test::TestInstance();
    wc.lpszClassName = "EditorOwner";
    ASSERT_NE(RegisterClass(&wc), 0);
    owner = CreateWindow("EditorOwner", "Editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 440, 0, 0,
                         morvelo::test::TestInstance(), nullptr);
    // Lets the messages from creating the owner drain before a test begins.
    RunUntilIdle();
  }
  void TearDown() override {
    // Steps capture locals of the test body by reference, and those are gone by now; a leftover
    // step must not run while windows are being torn down.
    steps.clear();
    if (classList) GlobalFree(classList);
    GuiTest::TearDown();
    // The library goes last, after the base class has cleaned up, so its code is still loaded
    // until then. The checks on the handles matter because this also runs when SetUp stopped half
    // way.
    if (module >= HINSTANCE_ERROR) FreeLibrary(module);
  }

  std::string Flags(int entry, DWORD style) {
    char text[256];
    // Filled with a non-zero byte, so the length comparison below holds only if the function wrote
    // its own terminator right behind the text.
    std::memset(text, 'x', sizeof text);
    const WORD length = At<EditorFlagsProc>(classes.classes[entry].flags)(style, text, sizeof text);
    EXPECT_EQ(length, std::strlen(text));
    return text;
  }

  // Runs the style dialog of class `entry` on a control block.
  BOOL Style(int entry, EditorControlStyle& control) {
    // The style function takes a global memory handle, so the control makes a round trip: copied
    // into a movable block, edited there by the dialog, and copied back. The block is unlocked
    // before the call.
    const HGLOBAL block = GlobalAlloc(GHND, sizeof control);
    std::memcpy(GlobalLock(block), &control, sizeof control);
    GlobalUnlock(block);
    const BOOL changed = At<EditorStyleProc>(classes.classes[entry].style)(owner, block, StrToId, IdToStr);
    // Copied back whatever the result, so a test can also see that a cancelled dialog changed
    // nothing.
    std::memcpy(&control, GlobalLock(block), sizeof control);
    GlobalUnlock(block);
    GlobalFree(block);
    return changed;
  }

  // The block starts zeroed, so names shorter than their field are terminated; one that fills the
  // field would not be.
  static EditorControlStyle Control(const char* className, DWORD style, WORD id, const char* caption) {
    EditorControlStyle control{};
    control.style = style;
    control.id = id;
    std::strncpy(control.className, className, sizeof control.className);
    std::strncpy(control.caption, caption, sizeof control.caption);
    return control;
  }

  static std::string Text(HWND dialog, int id) {
    char text[128] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
  }
  // CB_ERR when nothing is selected, which is how a size without an entry shows.
  static LRESULT Selected(HWND dialog, int id) { return SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0); }
  // CB_SETCURSEL sends no selection notice to the dialog, so the dialog has to read the boxes
  // itself for the choice to count.
  static void Choose(HWND dialog, int id, int index) {
    SendDlgItemMessage(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }
  // Clicks a point 4 pixels inside the control, so the press travels through mouse input instead
  // of a command sent straight to the dialog.
  void Press(HWND dialog, int id) {
    const POINT at = OnScreen(GetDlgItem(dialog, id), 4, 4);
    Click(at.x, at.y);
  }

  HINSTANCE module = 0;
  HGLOBAL classList = 0;
  EditorClassList classes{};
  HWND owner = 0;
};

// Builds a fixed field of N bytes: the text is cut at N and the rest is zero. A text of exactly N
// characters fills the field and has no terminator.
template <size_t N>
std::vector<uint8_t> Padded(const char* text) {
  std::vector<uint8_t> field(N, 0);
  std::memcpy(field.data(), text, std::min(N, std::strlen(text)));
  return field;
}

void Append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }
// Low byte first, and bits above 16 are dropped: 0x8040 becomes 40 80. Longer values go in as two
// calls, low word first.
void Word(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

// The size is a count word plus four entries of three 4-byte addresses and a 20-byte name: 2 + 4 *
// (12 + 20) = 130.
TEST_F(EditorInterface, ClassListNamesTheFourClassesInItsLayout) {
  EXPECT_EQ(GlobalSize(classList), 130u);
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(classList));
  std::vector<uint8_t> expected;
  Word(expected, 4);
  const char* names[] = {"VelBut", "VelText", "VelNumEdit", "VelDeco"};
  for (int i = 0; i < 4; ++i) {
    // The three far code addresses are the library's; the rest is fixed.
    const DWORD addresses[] = {classes.classes[i].info, classes.classes[i].style, classes.classes[i].flags};
    // The addresses vary with loading, so they are taken from the copied list and only have to
    // resolve to code; the byte comparison then fixes their place and order.
    for (DWORD address : addresses) {
      EXPECT_NE(platform::ProcAtFarCode(address), nullptr) << names[i];
      Word(expected, address & 0xFFFF);
      Word(expected, address >> 16);
    }
    Append(expected, Padded<20>(names[i]));
  }
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 130), expected);
  GlobalUnlock(classList);
  // Texts and numeric edits share the flags function; nothing else is shared.
  EXPECT_EQ(DWORD{classes.classes[1].flags}, DWORD{classes.classes[2].flags});
  EXPECT_NE(DWORD{classes.classes[0].style}, DWORD{classes.classes[1].style});
  EXPECT_EQ(platform::ProcAtFarCode(0), nullptr);
  EXPECT_EQ(platform::ProcAtFarCode(0x12345678), nullptr);
}

TEST_F(EditorInterface, InfoRecordsByteForByte) {
  const struct {
    const char* name;
    const char* title;
    WORD width, height;
    DWORD style;
    const char* description;
    const char* bitmap;
    const char* cursor;
  } cases[] = {
      {"VelBut", "Veltra", 0x8040, 0x8028, 0, "VeltraButton 1", "VelButBM", "VelButCur"},
      {"VelText", "Veltratext", 0x8080, 0x8018, 0x7008, "@#700#770#070#077#007#707", "VelTextBM", "VelTextCur"},
      {"VelNumEdit", "3600 #2 : 60 1 0 0 7200", 0x8080, 0x8028, 0x0008, "3600 2 : 60 1 0 0 7200", "VelNumEditBM",
       "VelNumEditCur"},
      {"VelDeco", "@#700#770#070#077#007#707", 0x8080, 0x8018, 0x7008, "@#700#770#070#077#007#707", "VelDecoBM",
       "VelDecoCur"},
  };
  for (int i = 0; i < 4; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.name);
    // The function hands over a global block, which the caller frees.
    const HGLOBAL block = At<EditorInfoProc>(classes.classes[i].info)();
    ASSERT_NE(block, 0);
    EXPECT_EQ(GlobalSize(block), 560u);
    const auto* bytes = static_cast<const uint8_t*>(GlobalLock(block));
    const auto& info = *reinterpret_cast<const EditorClassInfo*>(bytes);
    std::vector<uint8_t> expected;
    Word(expected, 0x0100);
    Word(expected, 1);
    Append(expected, Padded<20>(c.name));
    Append(expected, Padded<94>(c.title));
    Append(expected, std::vector<uint8_t>(10, 0));
    // The header before this point is 2 + 2 + 20 + 94 + 10 = 128 bytes. The type record that
    // starts here takes 36: three words, a 4-byte style, 22 characters and two handles.
    Word(expected, 0);
    Word(expected, c.width);
    Word(expected, c.height);
    Word(expected, c.style & 0xFFFF);
    Word(expected, c.style >> 16);
    // A description of 22 characters or more has no terminating zero.
    Append(expected, Padded<22>(c.description));
    // Handles differ from run to run, so the record's own values go into the expected bytes and
    // are tested separately below.
    Word(expected, info.types[0].toolboxBitmap);
    Word(expected, info.types[0].dragCursor);
    // One type is described, so 560 - 128 - 36 = 396 bytes must be zero, the space of eleven more
    // records of that size.
    expected.resize(560, 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 560), expected);

    // The handles are the library's own resources.
    BITMAP bm{};
    EXPECT_EQ(GetObject(info.types[0].toolboxBitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_GT(bm.bmWidth, 0);
    EXPECT_NE(info.types[0].dragCursor, 0);
    EXPECT_NE(LoadCursor(module, c.cursor), 0);
    DeleteObject(info.types[0].toolboxBitmap);
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

TEST_F(EditorInterface, FlagsTextsNameTheFieldsAndEndInOneBlank) {
  // Buttons take the shape from the lowest bits and the effect from bits 8 to 10. Texts pack face,
  // weight, size and effect: 0x7B06 has face 2 and weight 1 in the 6, size 0x7000, and in the B
  // the background bit 0x0800 plus effect 3. A size of 0 is left out of the text, and so are the
  // window style bits of the high word.
  const struct {
    int entry;
    DWORD style;
    const char* text;
  } cases[] = {
      {0, 0x0201, "BUT_LEFTRHOMBUS | BUTTEXT_OUTPRESS "},
      {0, 0x8703, "BUT_ROUNDBOX | BUTTEXT_YELLOWIMPRESS "},  // bit 15 has no name
      {0, 0x50000000, "BUT_NORMALBOX | BUTTEXT_FLAT "},
      {1, 0x7B06, "TEXT_SYSTEM | TEXT_BOLD | 0x7000L | BUTTEXT_CLRBACK | BUTTEXT_SHADOW "},
      {1, 0x0000, "TEXT_ARIEL | TEXT_NORMAL | BUTTEXT_FLAT "},
      {1, 0xF50F, "TEXT_WINGDING | TEXT_ITALICBOLD | 0xf000L | BUTTEXT_BRIGHTOUTPRESS "},
      {2, 0x890D, "TEXT_ROMAN | TEXT_ITALICBOLD | 0x8000L | BUTTEXT_CLRBACK | BUTTEXT_IMPRESS "},
      {3, 0x7008, "DECO_RAINBOW | 0x7000L | BUTTEXT_FLAT "},
      {3, 0x0301, "DECO_TRIANGLE | BUTTEXT_SHADOW "},
      {3, 0x0702, "DECO_FRACGEN | BUTTEXT_SHADOW "},  // the 3D type is two bits
  };
  for (const auto& c : cases) EXPECT_EQ(Flags(c.entry, c.style), c.text) << c.entry << " " << std::hex << c.style;

  // A short buffer gets what fits, terminated.
  char small[8];
  EXPECT_EQ(At<EditorFlagsProc>(classes.classes[0].flags)(0x0201, small, sizeof small), 7);
  EXPECT_STREQ(small, "BUT_LEF");
}

TEST_F(EditorInterface, ButtonDialogShowsTheControlAndConfirmingClearsBit15) {
  EditorControlStyle control = Control("VelBut", WS_CHILD | WS_VISIBLE | 0x8601, 301, "Play");
  // 0x8601 splits into shape 1 and effect 6, and identifier 301 arrives as text through IdToStr.
  steps.push_back([&](HWND dialog) {
    EXPECT_EQ(Text(dialog, IDC_STYLE_ID), "IDC_PLAY");
    EXPECT_EQ(Text(dialog, IDC_STYLE_CAPTION), "Play");
    EXPECT_EQ(Selected(dialog, IDC_STYLE_SHAPE), 1);
    EXPECT_EQ(Selected(dialog, IDC_STYLE_EFFECT), 6);
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_STYLE_LABELPOS, CB_GETCOUNT, 0, 0), 0);
    char caption[32] = "";
    GetWindowText(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "VelButton");
    Choose(dialog, IDC_STYLE_SHAPE, 3);
    SetDlgItemText(dialog, IDC_STYLE_CAPTION, "Stop");
    SetDlgItemText(dialog, IDC_STYLE_ID, "77");
    Press(dialog, IDOK);
  });
  ASSERT_EQ(Style(0, control), TRUE);
  // Shape 3 replaces 1, effect 6 stays and 0x8000 is gone; the window style bits in the high word
  // survive.
  EXPECT_EQ(DWORD{control.style}, static_cast<DWORD>(WS_CHILD | WS_VISIBLE | 0x0603));
  EXPECT_EQ(WORD{control.id}, 77);
  EXPECT_STREQ(control.caption, "Stop");
}

TEST_F(EditorInterface, RefusedIdentifierKeepsTheDialogOpen) {
  EditorControlStyle control = Control("VelBut", 0x0100, 5, "Go");
  bool stillOpen = false;
  steps.push_back([&](HWND dialog) {
    SetDlgItemText(dialog, IDC_STYLE_ID, "IDC_NOWHERE");
    SetDlgItemText(dialog, IDC_STYLE_CAPTION, "Changed");
    Press(dialog, IDOK);
  });
  // Runs only if the dialog goes idle again after OK, that is, if the refusal kept it alive.
  // Without this Cancel it would stay open.
  steps.push_back([&](HWND dialog) {
    stillOpen = IsWindowVisible(dialog);
    Press(dialog, IDCANCEL);
  });
  EXPECT_EQ(Style(0, control), FALSE);
  EXPECT_TRUE(stillOpen);
  // One entry: Cancel does not convert the identifier.
  EXPECT_EQ(idTexts, std::vector<std::string>{"IDC_NOWHERE"});
  EXPECT_EQ(WORD{control.id}, 5);
  EXPECT_STREQ(control.caption, "Go");
  EXPECT_EQ(DWORD{control.style}, 0x0100u);

  // Accepted the second time.
  steps.push_back([&](HWND dialog) {
    SetDlgItemText(dialog, IDC_STYLE_ID, "IDC_NOWHERE");
    Press(dialog, IDOK);
  });
  steps.push_back([&](HWND dialog) {
    SetDlgItemText(dialog, IDC_STYLE_ID, "IDC_PLAY");
    Press(dialog, IDOK);
  });
  EXPECT_EQ(Style(0, control), TRUE);
  EXPECT_EQ(WORD{control.id}, 301);
}

TEST_F(EditorInterface, TextDialogFieldsAndTheSizeWithoutAnEntry) {
  struct Case {
    int entry;
    DWORD style;
    LRESULT face, weight, size, effect;
    bool background;
    const char* caption;
    const char* thirdFace;
  };
  // In 0xF10D the D is face 1 and weight 3, the 1 is the effect, and size 15 lies past the last of
  // the 15 entries, index 14.
  const Case cases[] = {
      {1, 0x7B06, 2, 1, 7, 3, true, "VelText", "MS Sans Serife"},
      {1, 0xF10D, 1, 3, CB_ERR, 1, false, "VelText", "MS Sans Serife"},  // 72: no entry
      {2, 0x0008, 0, 2, 0, 0, false, "VelText", "Fixed sys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    EditorControlStyle control = Control(c.entry == 1 ? "VelText" : "VelNumEdit", c.style, 9, "Ratio");
    steps.push_back([&](HWND dialog) {
      EXPECT_EQ(Selected(dialog, IDC_STYLE_SHAPE), c.face);
      EXPECT_EQ(Selected(dialog, IDC_STYLE_WEIGHT), c.weight);
      EXPECT_EQ(Selected(dialog, IDC_STYLE_SIZE), c.size);
      EXPECT_EQ(Selected(dialog, IDC_STYLE_EFFECT), c.effect);
      EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_STYLE_CLRBACK) == BST_CHECKED, c.background);
      EXPECT_EQ(SendDlgItemMessage(dialog, IDC_STYLE_SIZE, CB_GETCOUNT, 0, 0), 15);
      char entry[32] = "";
      SendDlgItemMessage(dialog, IDC_STYLE_SIZE, CB_GETLBTEXT, 14, reinterpret_cast<LPARAM>(entry));
      EXPECT_STREQ(entry, "48");
      SendDlgItemMessage(dialog, IDC_STYLE_SHAPE, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(entry));
      EXPECT_STREQ(entry, c.thirdFace);
      GetWindowText(dialog, entry, sizeof entry);
      EXPECT_STREQ(entry, c.caption);
      Press(dialog, IDOK);
    });
    // Confirmed untouched, the style comes back as it was: a size without
    // an entry stays.
    EXPECT_EQ(Style(c.entry, control), TRUE);
    EXPECT_EQ(DWORD{control.style}, c.style);
  }

  EditorControlStyle control = Control("VelText", 0x00010000 | 0x7B06, 9, "Ratio");
  steps.push_back([&](HWND dialog) {
    Choose(dialog, IDC_STYLE_SHAPE, 1);
    Choose(dialog, IDC_STYLE_WEIGHT, 3);
    Choose(dialog, IDC_STYLE_SIZE, 14);
    Choose(dialog, IDC_STYLE_EFFECT, 6);
    Press(dialog, IDC_STYLE_CLRBACK);
  });
  // OK gets a step of its own, so the dialog has worked through the click on the check box before
  // it is confirmed.
  steps.push_back([&](HWND dialog) { Press(dialog, IDOK); });
  EXPECT_EQ(Style(1, control), TRUE);
  // Face 1 and weight 3 make D, size 14 makes 0xE000 and effect 6 makes 0x0600; the click cleared
  // 0x0800. The bit above the low word is untouched.
  EXPECT_EQ(DWORD{control.style}, 0x00010000u | 0xE60D);
}

TEST_F(EditorInterface, DecorationDialogWritesTypeAnd3DTypeOnly) {
  EditorControlStyle control = Control("VelDeco", WS_CHILD | 0x7008, 12, "@#700#007");
  steps.push_back([&](HWND dialog) {
    EXPECT_EQ(Selected(dialog, IDC_STYLE_SHAPE), 0);
    EXPECT_EQ(Selected(dialog, IDC_STYLE_EFFECT), 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, IDC_STYLE_SIZE, CB_GETCOUNT, 0, 0), 0);
    // The sample is a text of the dialog's own, not the control's caption, which comes back
    // unchanged below.
    EXPECT_EQ(Text(dialog, IDC_STYLE_SAMPLE), "@#700#770#077#707");
    Choose(dialog, IDC_STYLE_SHAPE, 2);
    Choose(dialog, IDC_STYLE_EFFECT, 3);
    Press(dialog, IDOK);
  });
  EXPECT_EQ(Style(3, control), TRUE);
  // Only type 2 and 3D type 3 remain in the low word: the size bits 0x7000 and bit 3 of the old
  // style are dropped, while WS_CHILD stays.
  EXPECT_EQ(DWORD{control.style}, static_cast<DWORD>(WS_CHILD | 0x0302));
  EXPECT_STREQ(control.caption, "@#700#007");
}

TEST_F(EditorInterface, LockedOutBlockKeepsTheDialogShut) {
  // A block that cannot be locked: no dialog, result 0.
  const HGLOBAL block = 0;
  bool ran = false;
  steps.push_back([&](HWND) { ran = true; });
  EXPECT_EQ(At<EditorStyleProc>(classes.classes[0].style)(owner, block, StrToId, IdToStr), FALSE);
  EXPECT_FALSE(ran);
}

}  // namespace
