// Dialogs built from templates: every control at the pixel rectangle its
// dialog units give with the dialog font, the classes and texts, the
// frame and caption, a control of the program's own class, and templates
// that cannot become dialogs.
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "platform/gdi.h"
#include "velkat10/velkat10.h"

namespace dialogs_test {
namespace {

// The dialog font as the dialog manager makes it, measured here on its own:
// 8 points bold at 96 dots an inch, the letters' average width.
SIZE ExpectedUnits() {
  // Only measurements are taken and nothing is drawn, so a memory DC made without a window is
  // enough.
  const HDC dc = CreateCompatibleDC(0);
  // The negative height asks for the character height rather than the cell height. Eight points at
  // 96 dots an inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
  const HFONT font = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS,
                                "MS Sans Serif");
  // The old font is kept so that it can be put back before DeleteObject, because a font must not
  // be deleted while a DC still has it selected.
  const HGDIOBJ old = SelectObject(dc, font);
  SIZE letters;
  GetTextExtentPoint(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
  // The 52 letters' width is divided by 26 and then halved with rounding, which gives the average
  // width to the nearest pixel. A width of 390 gives 15, then (15 + 1) / 2 = 8, where plain
  // division by 52 would cut 7.5 down to 7.
  return SIZE{(letters.cx / 26 + 1) / 2, tm.tmHeight};
}

// Scales v by base / d and rounds to the nearest pixel, for values that are not negative. The
// callers pass d = 4 across and d = 8 down. With a base of 7, five units across are (35 + 2) / 4 =
// 9 pixels.
int Units(int v, int base, int d) { return (v * base + d / 2) / d; }

// GetWindowRect answers in screen coordinates, so both corners are converted to the dialog's
// client area, where the template's positions are counted from.
RECT InDialog(HWND dialog, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  POINT a{r.left, r.top}, b{r.right, r.bottom};
  ScreenToClient(dialog, &a);
  ScreenToClient(dialog, &b);
  return RECT{a.x, a.y, b.x, b.y};
}

class DialogLayoutTest : public DialogTest {};

TEST_F(DialogLayoutTest, EveryControlSitsWhereItsDialogUnitsSay) {
  const SIZE u = ExpectedUnits();
  struct Case {
    int id;
    const char* cls;
    int x, y, cx, cy;
    const char* text;
  };
  // Positions and sizes are in dialog units. The combo box IDC_PICK is not in the table because
  // its window is not as high as its units say; it is checked on its own after the loop.
  const Case cases[] = {
      {IDC_LABEL, "static", 5, 6, 30, 8, "&Name:"},     {IDC_NAME, "edit", 40, 4, 80, 12, ""},
      {IDC_CENTRED, "static", 5, 20, 60, 8, "Centred"}, {IDC_RIGHT, "static", 70, 20, 50, 8, "Right"},
      {IDC_GROUP, "button", 5, 32, 90, 50, "&Mode"},    {IDC_FAST, "button", 10, 42, 60, 10, "&Fast"},
      {IDC_LOOP, "button", 100, 42, 60, 10, "&Loop"},   {IDC_FRAME, "static", 165, 5, 30, 30, ""},
      {IDC_SCROLL, "scrollbar", 187, 75, 8, 40, ""},   {IDC_CUSTOM, "TestCustom", 100, 105, 60, 12, "Custom"},
      {IDOK, "button", 40, 130, 50, 14, "OK"},          {IDCANCEL, "button", 100, 130, 50, 14, "Cancel"},
  };
  // The checks have to run inside the callback, while the dialog exists. Once RunModal has
  // returned, only the result and what the callback stored are left.
  const int result = RunModal("EveryControl", [&](HWND dialog) {
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, Units(200, u.cx, 4));
    EXPECT_EQ(client.bottom, Units(150, u.cy, 8));
    EXPECT_EQ(TextOf(dialog), "Every control");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      const HWND control = GetDlgItem(dialog, c.id);
      // A failed ASSERT leaves just this lambda, so the IDOK posted at its end would not be sent
      // either.
      ASSERT_NE(control, 0);
      char cls[32];
      GetClassName(control, cls, sizeof cls);
      EXPECT_STREQ(cls, c.cls);
      const RECT r = InDialog(dialog, control);
      EXPECT_EQ(r.left, Units(c.x, u.cx, 4));
      EXPECT_EQ(r.top, Units(c.y, u.cy, 8));
      // The right edge is scaled from x + cx as one number, not added up from a scaled left and a
      // scaled width, since those round apart. With a base of 7, x = 5 and cx = 30 give 61 for the
      // sum, but 9 + 53 = 62 for the parts.
      EXPECT_EQ(r.right, Units(c.x + c.cx, u.cx, 4));
      EXPECT_EQ(r.bottom, Units(c.y + c.cy, u.cy, 8));
      if (std::string(c.cls) != "edit") {
        EXPECT_EQ(TextOf(control), c.text);
      }
      EXPECT_EQ(GetDlgCtrlID(control), c.id);
    }
    // A combo box keeps only its field's height; the rest is its list.
    const RECT combo = InDialog(dialog, GetDlgItem(dialog, IDC_PICK));
    EXPECT_EQ(combo.left, Units(100, u.cx, 4));
    EXPECT_LT(combo.bottom - combo.top, Units(50, u.cy, 8));
    // The dialog font reached the controls.
    const HFONT font = static_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    EXPECT_NE(font, 0);
    EXPECT_EQ(SendDlgItemMessage(dialog, IDOK, WM_GETFONT, 0, 0), font);
    // Four units across and eight down are exactly one base unit each way, so the mapped rectangle
    // shows the dialog's own base units without any rounding.
    RECT units{4, 8, 0, 0};
    MapDialogRect(dialog, &units);
    EXPECT_EQ(units.left, u.cx);
    EXPECT_EQ(units.top, u.cy);
    // Posted and not sent, so the command is handled by the dialog's message loop after this
    // callback has returned.
    PostMessage(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(initParam, 0x1234);
}

TEST_F(DialogLayoutTest, PlacedRelativeToTheOwnerAndFramedAsAModalDialog) {
  // The owner has neither border nor caption, so its client area also starts at (50, 40). That
  // lets the expected position be 50 and 40 plus the template's scaled offset.
  const HWND owner = CreateWindow("static", "owner", WS_POPUP | WS_VISIBLE, 50, 40, 400, 300, 0, 0,
                                  morvelo::test::TestInstance(), nullptr);
  const SIZE u = ExpectedUnits();
  RunModal("EveryControl", [&](HWND dialog) {
    RECT w, c;
    GetWindowRect(dialog, &w);
    EXPECT_EQ(w.left, 50 + Units(10, u.cx, 4));
    EXPECT_EQ(w.top, 40 + Units(20, u.cy, 8));
    GetClientRect(dialog, &c);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    // The modal frame on the sides, the caption above.
    EXPECT_EQ(origin.x - w.left, GetSystemMetrics(SM_CXDLGFRAME));
    EXPECT_EQ(origin.y - w.top, GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION));
    EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner is disabled while the dialog runs";
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), owner);
    PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  }, {}, owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogLayoutTest, WithoutAFontTheSystemFontsUnitsApply) {
  // The base units come packed in one value, the width in the low word and the height in the high
  // word.
  const LONG base = GetDialogBaseUnits();
  RunModal("Plain", [&](HWND dialog) {
    RECT c;
    GetClientRect(dialog, &c);
    EXPECT_EQ(c.right, Units(120, LOWORD(base), 4));
    EXPECT_EQ(c.bottom, Units(40, HIWORD(base), 8));
    // A font handle of 0 means that no font was set and the system font is in use.
    EXPECT_EQ(SendMessage(dialog, WM_GETFONT, 0, 0), 0);
    EXPECT_EQ(SendMessage(dialog, DM_GETDEFID, 0, 0), 0) << "no default push button in this template";
    EndDialog(dialog, 7);
  });
}

TEST_F(DialogLayoutTest, TemplatesThatCannotBecomeDialogs) {
  // The procedure may be null here because no dialog is made that could call it.
  EXPECT_EQ(DialogBox(morvelo::test::TestInstance(), "NoSuchTemplate", 0, nullptr), -1);
  EXPECT_EQ(RunModal("Broken", [](HWND) { ADD_FAILURE() << "no dialog with an unknown class comes up"; }), -1);
  EXPECT_EQ(initCount, 0);
  // Nothing is left behind.
  EXPECT_EQ(GetActiveWindow(), 0);
}

}  // namespace
}  // namespace dialogs_test

namespace dialogs_test {
namespace {

TEST_F(DialogLayoutTest, TheControlLibrarysClassesWorkInTemplates) {
  // This must come before the registration below. Once the classes are registered the same
  // template succeeds, so the failing case could not be shown afterwards.
  EXPECT_EQ(RunModal("LibraryControls", {}), -1) << "not registered yet: no dialog";
  ASSERT_TRUE(REGISTERVELALL(morvelo::test::TestInstance()));
  std::vector<std::string> classes;
  const int result = RunModal("LibraryControls", [&](HWND dialog) {
    for (int id : {IDC_LABEL, IDC_FRAME, IDC_NAME, IDOK}) {
      // The name starts empty, so a control that is missing shows up as an empty entry in the
      // final comparison instead of leftover bytes.
      char cls[32] = "";
      GetClassName(GetDlgItem(dialog, id), cls, sizeof cls);
      classes.push_back(cls);
    }
    EXPECT_EQ(TextOf(GetDlgItem(dialog, IDC_LABEL)), "Time expansion");
    // The library's button reports its click to the dialog like any button.
    const POINT ok = At(dialog, IDOK);
    Click(ok.x, ok.y);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(classes, (std::vector<std::string>{"VelText", "VelDeco", "VelNumEdit", "VelBut"}));
}

}  // namespace
}  // namespace dialogs_test
