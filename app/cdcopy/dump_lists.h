// The dialog's lists and time edits: the format lists and the values behind
// their items, the track list, and the two edits the dialog writes itself.
#pragma once

#include "platform/windef.h"

void FillFormatLists(HWND dialog);
void ReadFormatLists(HWND dialog);
// Writes "%10s" of the disc time of `sector` into a time edit without
// taking the text back as typed.
void WriteTimeEdit(HWND dialog, int id, LONG sector);
// True while the dialog writes a time edit itself.
bool WritingTimeEdit();
