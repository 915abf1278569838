// The 3D look as the 3D control library switches it: registered and
// automatic, a program's dialogs get a grey face and sunken edit, list and
// combo borders; unregistered they are classic again; single dialogs can
// have it alone; plain windows keep the classic look.
#include <gtest/gtest.h>

#include "morvelo/gui_harness.h"
#include "platform/ctl3d.h"
#include "platform/user.h"

namespace {

using morvelo::test::GuiTest;
using morvelo::test::TestInstance;

BOOL CALLBACK LooksProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

constexpr COLORREF kFace = RGB(192, 192, 192);
constexpr COLORREF kShadow = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class Ctl3dTest : public GuiTest {
 protected:
  void TearDown() override {
    while (Ctl3dUnregister(TestInstance())) {
    }
    if (IsWindow(dialog)) DestroyWindow(dialog);
    GuiTest::TearDown();
  }
  HWND Open() {
    dialog = CreateDialog(TestInstance(), "Looks", 0, LooksProc);
    RunUntilIdle();
    return dialog;
  }
  // Screen pixel `inset` pixels inside a control's window rectangle, on its left edge.
  COLORREF Border(int id, int inset) {
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return ScreenPixel(r.left + inset, (r.top + r.bottom) / 2);
  }
  COLORREF Face() { return ClientPixel(dialog, 2, 70); }
  HWND dialog = 0;
};

TEST_F(Ctl3dTest, RegisteredAndAutomaticDialogsAreGreyWithSunkenBorders) {
  EXPECT_FALSE(Ctl3dAutoSubclass(TestInstance())) << "only a registered program can ask";
  Open();
  EXPECT_EQ(Face(), kWhite) << "the classic dialog face";
  EXPECT_EQ(Border(101, 0), kBlack);
  EXPECT_EQ(Border(101, 1), kWhite);
  DestroyWindow(dialog);

  ASSERT_TRUE(Ctl3dRegister(TestInstance()));
  ASSERT_TRUE(Ctl3dAutoSubclass(TestInstance()));
  Open();
  EXPECT_EQ(Face(), kFace);
  for (int id : {101, 102, 104}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Border(id, 0), kShadow) << "outer ring";
    EXPECT_EQ(Border(id, 1), kBlack) << "inner ring";
  }
  // The label and the check box sit on the grey face too.
  EXPECT_EQ(ClientPixel(GetDlgItem(dialog, 103), 40, 1), kFace);
  // Edits keep their white inside.
  RECT e;
  GetClientRect(GetDlgItem(dialog, 101), &e);
  EXPECT_EQ(ClientPixel(GetDlgItem(dialog, 101), e.right - 4, e.bottom / 2), kWhite);
  DestroyWindow(dialog);

  ASSERT_TRUE(Ctl3dUnregister(TestInstance()));
  Open();
  EXPECT_EQ(Face(), kWhite) << "unregistered: classic again";
  EXPECT_EQ(Border(101, 0), kBlack);
}

TEST_F(Ctl3dTest, OneDialogAloneAndPlainWindowsStayClassic) {
  Open();
  ASSERT_TRUE(Ctl3dSubclassDlg(dialog, CTL3D_ALL));
  RunUntilIdle();
  EXPECT_EQ(Face(), kFace);
  EXPECT_EQ(Border(101, 0), kShadow);
  const HWND other = CreateDialog(TestInstance(), "Looks", 0, LooksProc);
  RunUntilIdle();
  EXPECT_EQ(ClientPixel(other, 2, 70), kWhite) << "the other dialog was not asked";
  DestroyWindow(other);

  ASSERT_TRUE(Ctl3dRegister(TestInstance()));
  ASSERT_TRUE(Ctl3dAutoSubclass(TestInstance()));
  morvelo::test::RegisterPlainClass("Plain", 0, static_cast<HBRUSH>(COLOR_BTNFACE + 1));
  const HWND plain = CreateWindow("Plain", "", WS_POPUP | WS_VISIBLE, 300, 300, 200, 60, 0, 0, TestInstance(), nullptr);
  const HWND edit = CreateWindow("edit", "x", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 80, 20, plain, 0,
                                 TestInstance(), nullptr);
  RunUntilIdle();
  RECT r;
  GetWindowRect(edit, &r);
  EXPECT_EQ(ScreenPixel(r.left, (r.top + r.bottom) / 2), kBlack) << "outside dialogs the border stays black";
  EXPECT_EQ(ScreenPixel(r.left + 1, (r.top + r.bottom) / 2), kWhite);
  EXPECT_EQ(Ctl3dGetVer(), 0x0200);
  EXPECT_TRUE(Ctl3dEnabled());
}

}  // namespace
