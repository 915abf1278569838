/*
 * Checks the library as other modules see it: loads it by file name, looks up each listed export
 * by ordinal and by name, and looks for the window classes, bitmaps, cursors and icon that come
 * with it. A second test reads the box that reports free system resources.
 */
#include <gtest/gtest.h>

#include "platform/module.h"
#include "platform/resources.h"
#include "window_fixture.h"

namespace {

using velkat10::test::ControlWindows;

// One expected export, whose number and name must lead to the same address. The ordinals have gaps
// (42 is followed by 80), so they are written out rather than taken from the position in the
// table.
struct Export {
  WORD ordinal;
  const char* name;
};

// The interface other modules bind to, ordinal by ordinal.
constexpr Export kExports[] = {
    {1, "CENTERTEXTOUT"},      {2, "FILL3DRHOMBO"},        {3, "FILL3DROUND"},         {4, "WEP"},
    {5, "DRAWFRAMERECT"},      {6, "FRAMESIMPLE3DRECT"},   {7, "FILLSIMPLE3DRECT"},    {8, "FULLCOLRECT"},
    {9, "ENGRAVETEXT"},        {10, "SHADOWTEXT"},         {11, "FILL3DRECT"},         {12, "DRAWENGRAVEDLINE"},
    {13, "FREEBACKGND"},       {14, "DRAWHORVARGRID"},     {15, "FCTLVELTEXTSTYLEDLGPROC"},
    {16, "REGISTERVELALL"},    {17, "REGISTERSLIDER"},
    {18, "SLIDERWNDPROC"},     {19, "INITSLIDER"},         {20, "NEXTSLIDE"},          {21, "EXITSLIDER"},
    {22, "SETVELBUTCOLOR"},    {23, "SETVELBUTSELCOLOR"},  {24, "REGISTERVELBUT"},     {25, "SETVELTEXTCOLOR"},
    {26, "REGISTERVELTEXT"},   {27, "REGISTERVELNUMEDIT"}, {28, "REGISTERVELDECO"},    {29, "SETBKGND"},
    {30, "SETINVBKGND"},       {31, "BUILDBACKPIC"},       {32, "SETCLIPRECT"},        {33, "RESETCLIPRECT"},
    {34, "_MessagePrintf"},    {35, "HOWMUCHFREERESLEFT"}, {36, "LISTCLASSES"},        {37, "FREEBACKPIC"},
    {38, "FCTLVELBUTSTYLEDLGPROC"}, {39, "SETVELNUMEDITCOLOR"}, {40, "FCTLVELNUMEDITSTYLEDLGPROC"},
    {41, "GETBLANKSEPTOKEN"},  {42, "FCTLVELDECOSTYLEDLGPROC"},  {80, "SKIPBLANK"},          {81, "GETLONGVAL"},         {82, "GETINTVAL"},
    {90, "GETDIBSIZE"},        {91, "GETDIBBITSADDR"},     {92, "LOADDIB"},            {93, "SHOWDIB"},
    {94, "SHOWMASKEDDIB"},     {95, "SHOWIMPRESSEDDIB"},   {96, "SHOWIMPRESSEDFILLDIB"}, {100, "VELKATFREEALLMEM"},
    {114, "DOALERT"},          {120, "CENTERDLG"},
};

class LibraryModule : public ControlWindows {};

TEST_F(LibraryModule, LoadsWithEveryExportAtItsOrdinal) {
  // Has to come before the load: it clears the registered window classes, so a later reset would
  // also remove those the library's start-up registers.
  platform::ResetWindowManager();
  HINSTANCE module = LoadLibrary(VELKAT10_FILE);
  // A failed load yields a small error code rather than null, hence the comparison with
  // HINSTANCE_ERROR.
  ASSERT_GE(module, HINSTANCE_ERROR);
  for (const Export& e : kExports) {
    FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCE(e.ordinal));
    // Tested on its own because two failed lookups would both be null and pass the comparison
    // below.
    EXPECT_NE(byOrdinal, nullptr) << e.ordinal;
    EXPECT_EQ(byOrdinal, GetProcAddress(module, e.name)) << e.name;
  }
  // Ties an ordinal to the function this test is linked with, which matching lookups alone would
  // not show.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCE(11))), reinterpret_cast<void*>(&FILL3DRECT));

  // Start-up registered the controls under the library's own instance.
  WNDCLASS wc{};
  for (const char* name : {"VelBut", "VelText", "VelNumEdit", "VelDeco"})
    EXPECT_TRUE(GetClassInfo(module, name, &wc)) << name;
  // Loading does not register the progress window's class.
  EXPECT_FALSE(GetClassInfo(module, "Slider", &wc));

  // The class bitmaps and drag cursors of the dialog-editor interface.
  for (const char* name : {"VELBUTBM", "VELTEXTBM", "VELNUMEDITBM", "VELDECOBM"})
    EXPECT_NE(FindResource(module, name, RT_BITMAP), 0) << name;
  for (const char* name : {"VelButCur", "VelTextCur", "VelNumEditCur", "VelDecoCur"})
    EXPECT_NE(LoadCursor(module, name), 0) << name;
  EXPECT_NE(LoadIcon(module, "OPEN"), 0);
  FreeLibrary(module);
}

TEST_F(LibraryModule, FreeResourcesBoxNamesTheThreeHeaps) {
  HOWMUCHFREERESLEFT();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, "Debug system resources");
  EXPECT_EQ(Boxes()[0].type, MB_SYSTEMMODAL | MB_ICONHAND);
  EXPECT_EQ(Boxes()[0].owner, 0);
  // The layer reports its tables' free share, nearly all of it in a test.
  EXPECT_NE(Boxes()[0].text.find("GDI heap: 99% free"), std::string::npos) << Boxes()[0].text;
}

}  // namespace
