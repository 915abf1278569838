// Menus as the layer keeps them: a handle table of item lists. Internal to
// w16user; the menu files share it.
#pragma once

#include <string>
#include <vector>

#include "core/wm.h"

namespace platform::user {

struct MenuItem {
  UINT flags = 0;  // MF_* state and kind bits
  UINT id = 0;
  HMENU popup = 0;
  std::string text;  // with its '&' and '\t' as written
};

struct Menu {
  HMENU handle = 0;
  bool popup = false;
  std::vector<MenuItem> items;
};

Menu* FindMenu(HMENU menu);
// The item `item` names (by position or by command, searching drop-downs)
// and the menu holding it.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags, HMENU* holder = nullptr, int* position = nullptr);

// Text split at the tab: label (with '&') and key text.
std::string MenuLabel(const std::string& text);
std::string MenuKeyText(const std::string& text);
// The mnemonic character (upper-case), 0 when none.
char MenuMnemonic(const std::string& text);

}  // namespace platform::user
