/*
 * Moves numbers and texts between dialog controls and the caller through window messages and item
 * text, keeping no state of its own.
 */
#include "shell/dialog_items.h"

#include <cstdlib>

#include "platform/user.h"
#include "platform/user_controls.h"
#include "platform/user_dialogs.h"

INT16 ReadNumberItem(HWND window, int item, int size) {
  char text[32];
  // At most 31 characters are read, however large `size` is.
  GetDlgItemText(window, item, text, size < static_cast<int>(sizeof text) ? size : sizeof text);
  const long v = std::strtol(text, nullptr, 10);
  // 40000 gives 32767; text without a leading number gives 0.
  return static_cast<INT16>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

void AddComboItems(HWND window, int item, const char* const* texts, int count) {
  for (int i = 0; i < count; ++i)
    SendDlgItemMessage(window, item, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
}

bool SelectedComboText(HWND window, int item, char* text) {
  const LRESULT index = SendDlgItemMessage(window, item, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return false;
  // The message carries no buffer size, so each entry must fit the caller's buffer.
  SendDlgItemMessage(window, item, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return true;
}
