// The window layer's own entries, beside the API the programs call: resets
// and hooks for tests and the GUI harness, and screen presentation.
#pragma once

#include <functional>

#include "platform/windef.h"

namespace platform {

// Destroys every window, menu, accelerator table, cursor, icon, class,
// timer and queued message, and forgets focus, capture and key states:
// a fresh window manager on the current display (tests call it between
// cases).
void ResetWindowManager();

// Called for every message a window procedure receives (sent or
// dispatched), before the procedure runs. The harness's message log uses
// it; pass an empty function to stop.
using MessageSpy = std::function<void(HWND, UINT, WPARAM, LPARAM)>;
void SetMessageSpy(MessageSpy spy);

// Called each time the layer is about to wait for input or time (in
// GetMessage, WaitMessage, menu tracking and other modal loops).
void SetIdleHook(std::function<void()> hook);

// Shows what was painted since the last call on the display. The layer
// does this itself before it waits; long operations that draw without
// returning to a message loop get it through PeekMessage.
void PresentScreen();

// Gets, translates and dispatches messages until the display clock reaches
// `deadline`, waiting for timers and input on the way (virtual time jumps
// on a headless screen). Returns false when WM_QUIT came, with its code in
// `quitCode`; the quit is not put back.
bool PumpMessagesUntil(DWORD deadline, int* quitCode = nullptr);

// Whether `window` is one of the layer's own (the desktop, menus).
bool IsSystemWindow(HWND window);

// Called before a message is sent to every top-level window
// (SendMessage to HWND_BROADCAST), so that a service of the layer can
// start on demand and be among the receivers.
using BroadcastHook = std::function<void(UINT message, WPARAM wParam, LPARAM lParam)>;
void AddBroadcastHook(BroadcastHook hook);

// The window's posted messages are handled whenever the program looks at
// its queue, whatever window or range it asks for: the window behaves as
// one of another task, which ran while this one waited or peeked. The
// layer's services (the program-group server) answer conversations so.
void RunAsOtherTask(HWND window);

}  // namespace platform
