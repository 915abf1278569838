// The compiler's built-in names and the window layer's headers must give
// the same values, or a template would build other controls than the code
// asks for.
#include <gtest/gtest.h>

#include "platform/resources.h"
#include "platform/user_menu.h"
#include "platform/user_styles.h"
#include "symbols.h"

namespace {

TEST(RcStyles, BuiltInNamesAgreeWithTheWindowLayer) {
#define SAME(name) {#name, static_cast<uint32_t>(name)}
  const std::pair<const char*, uint32_t> layer[] = {
      SAME(WS_OVERLAPPED),  SAME(WS_POPUP),        SAME(WS_CHILD),       SAME(WS_MINIMIZE),
      SAME(WS_VISIBLE),     SAME(WS_DISABLED),     SAME(WS_CLIPSIBLINGS), SAME(WS_CLIPCHILDREN),
      SAME(WS_MAXIMIZE),    SAME(WS_CAPTION),      SAME(WS_BORDER),      SAME(WS_DLGFRAME),
      SAME(WS_VSCROLL),     SAME(WS_HSCROLL),      SAME(WS_SYSMENU),     SAME(WS_THICKFRAME),
      SAME(WS_GROUP),       SAME(WS_TABSTOP),      SAME(WS_MINIMIZEBOX), SAME(WS_MAXIMIZEBOX),
      SAME(WS_TILED),       SAME(WS_ICONIC),       SAME(WS_SIZEBOX),     SAME(WS_OVERLAPPEDWINDOW),
      SAME(WS_POPUPWINDOW), SAME(WS_CHILDWINDOW),  SAME(WS_TILEDWINDOW), SAME(DS_MODALFRAME),
  };
#undef SAME
  for (const auto& [name, value] : layer) {
    SCOPED_TRACE(name);
    EXPECT_EQ(rc::BuiltinSymbol(name), value);
  }
  EXPECT_EQ(rc::BuiltinSymbol("VK_F6"), 0x75u);
  EXPECT_FALSE(rc::BuiltinSymbol("A")) << "a single letter is not a key name in scripts";
  EXPECT_FALSE(rc::BuiltinSymbol("WS_NONSENSE"));

  // The flags of compiled menus and accelerators are the window layer's.
  EXPECT_EQ(platform::rc::kMenuGrayed, MF_GRAYED);
  EXPECT_EQ(platform::rc::kMenuDisabled, MF_DISABLED);
  EXPECT_EQ(platform::rc::kMenuChecked, MF_CHECKED);
  EXPECT_EQ(platform::rc::kMenuPopup, MF_POPUP);
  EXPECT_EQ(platform::rc::kMenuEnd, MF_END);
  EXPECT_EQ(platform::rc::kMenuSeparator, MF_SEPARATOR);
  EXPECT_EQ(platform::rc::kAccelVirtKey, FVIRTKEY);
  EXPECT_EQ(platform::rc::kAccelNoInvert, FNOINVERT);
  EXPECT_EQ(platform::rc::kAccelShift, FSHIFT);
  EXPECT_EQ(platform::rc::kAccelControl, FCONTROL);
  EXPECT_EQ(platform::rc::kAccelAlt, FALT);
}

}  // namespace
