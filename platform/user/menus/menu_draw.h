// Menu layout and drawing shared by the bar and the menu loop. Internal.
#pragma once

#include <vector>

#include "core/wm.h"

namespace platform::user {

// Bar item rectangles, in the coordinates `bar` is given in.
std::vector<RECT> BarItemRects(HMENU menu, const RECT& bar);

struct PopupLayout {
  int width = 0;
  int height = 0;
  std::vector<RECT> items;  // client coordinates of the drop-down window
  int keyRight = 0;         // key texts end here
};
PopupLayout LayoutPopup(HMENU menu);

void DrawMenuBarItems(HMENU menu, HDC dc, const RECT& bar, int hot);
void DrawPopupItems(HMENU menu, HDC dc, int hot);

}  // namespace platform::user
