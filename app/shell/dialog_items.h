// Reading and filling the items of a dialog (or of any window with child
// controls) the way the shell's dialogs and the player bar do.
#pragma once

#include "platform/windef.h"

// The item's leading decimal number, read from its first size - 1
// characters and held to 16 bits (out-of-range input is held at the
// nearest end instead of wrapping).
INT16 ReadNumberItem(HWND window, int item, int size);

// Adds the texts to the combo box `item`, in order.
void AddComboItems(HWND window, int item, const char* const* texts, int count);
template <int N>
void AddComboItems(HWND window, int item, const char* const (&texts)[N]) {
  AddComboItems(window, item, texts, N);
}

// Room for the text of a preset in the shell's combo boxes.
constexpr int kComboTextSize = 32;
// The text of the combo box's selected entry into `text` (kComboTextSize
// bytes); false, with `text` untouched, when none is selected.
bool SelectedComboText(HWND window, int item, char* text);
