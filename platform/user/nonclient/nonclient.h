// The parts of a window the layer owns: frame, caption and its boxes, menu
// bar; where they are, what a point hits, how they are drawn and what the
// mouse does on them. Internal to w16user.
#pragma once

#include "core/wm.h"

namespace platform::user {

enum class FrameKind { None, Border, Dialog, Thick };
struct NcLayout {
  FrameKind frame = FrameKind::None;
  int frameWidth = 0;
  RECT caption{};   // window coordinates; empty without a caption
  RECT sysBox{};
  RECT minBox{};
  RECT maxBox{};
  RECT menuBar{};   // empty without a menu bar
  RECT client{};
};
NcLayout LayoutNonClient(const Window* w);
LRESULT HitTest(Window* w, POINT screen);
void PaintNonClient(Window* w);
void PaintIcon(Window* w);  // a minimized window: its icon and title

void NcButtonDown(HWND hwnd, LRESULT hit, POINT screen);
void NcDoubleClick(HWND hwnd, LRESULT hit, POINT screen);
LRESULT SysCommand(HWND hwnd, WPARAM command, LPARAM lParam);
// The caption box drawn pressed while the mouse tracks it, and its window.
LRESULT& PressedCaptionBox();
HWND& PressedCaptionWindow();
// Whether the caption is drawn in the active colour (WM_NCACTIVATE said so).
bool IsActiveLook(const Window* w);

}  // namespace platform::user
