// Library-wide state shared between the frame and the controls: the
// instance copies the dialog-editor support reads, the progress window
// class's instance, and the releases of the drawing memory.
#pragma once

#include "platform/windef.h"

namespace velkat10 {

enum class ControlClass { Button, Text, NumEdit, Deco };
constexpr int kControlClassCount = 4;

// The library instance, recorded at load once for each control class.
HINSTANCE ClassInstance(ControlClass c);
void SetLibraryInstance(HINSTANCE instance);

// The instance REGISTERSLIDER last registered "Slider" under.
HINSTANCE SliderInstance();

void FreeTexture();
void FreePicture();

// The controls' window procedures, registered under their class names.
LRESULT CALLBACK VelButWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK VelTextWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK VelNumEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK VelDecoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Makes the progress window the reporter of the progress protocol.
void BindProgressWindow();

}  // namespace velkat10
