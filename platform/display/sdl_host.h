// What the host window learns from the X server beneath SDL: the pixel
// density the desktop asks for, and whether the connection is gone.
#pragma once

#include <SDL.h>

namespace platform::display {

// Dots an inch the desktop asks for: the X resource Xft.dpi, else the X
// screen's size in pixels over its size in millimetres, else SDL's figure
// for the window's display; 0 when none is known.
float HostDpi(SDL_Window* window);

// Watches the window's X connection: once the server has gone, ConnectionLost()
// is true and Xlib no longer ends the process itself.
void WatchConnection(SDL_Window* window);
bool ConnectionLost();

}  // namespace platform::display
